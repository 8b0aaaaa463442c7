// CTilesMap::loadMap of a 2048 x 2048 text map against a floor that only
// reads the file into memory and parses every token with std::from_chars
// into a grid of the same size.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "CTilesMap.h"

namespace {

constexpr int kSide = 2048;
const char* const kMapFile = "data/bench_tilesmap2048.txt";

// Label, width, label, height, then one line of tile numbers (1 to 256,
// blank-separated) per row.
std::string makeMapFile() {
    // A file left by an earlier run is kept as it is, so a change to the side, the seed or the
    // layout takes effect only once the old file is deleted or renamed.
    if (bench::fileExists(kMapFile)) return "";
    bench::Random random(7);
    std::string text =
        "largura " + std::to_string(kSide) + "\naltura " + std::to_string(kSide) + "\n";
    // At most three digits and one separator per cell: 2048 * 2048 * 4 = 16,777,216 bytes, plus 64
    // for the two header lines, so the appends never reallocate.
    text.reserve(static_cast<size_t>(kSide) * kSide * 4 + 64);
    for (int lin = 0; lin < kSide; ++lin) {
        for (int col = 0; col < kSide; ++col) {
            if (col > 0) text += ' ';
            text += std::to_string(random.between(1, 256));
        }
        text += '\n';
    }
    return bench::writeFile(kMapFile, text) ? "" : "cannot write the map file";
}

// The map is built and destroyed inside the call, so both count in the timing.
int loadMapOnce() {
    CTilesMap map;
    map.loadMap(kMapFile);
    return map.getTileNumber(kSide - 1, kSide - 1);
}

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// One fread into a buffer of the file's size, then the tokens.
std::vector<int> floorOnce() {
    std::vector<int> cells;
    std::FILE* f = std::fopen(kMapFile, "rb");
    if (f == nullptr) return cells;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<char[]> bytes(new char[static_cast<size_t>(size)]);
    const size_t got = std::fread(bytes.get(), 1, static_cast<size_t>(size), f);
    std::fclose(f);

    const char* p = bytes.get();
    const char* end = p + got;
    auto skipSpace = [&] {
        while (p != end && isSpace(*p)) ++p;
    };
    auto skipWord = [&] {
        skipSpace();
        while (p != end && !isSpace(*p)) ++p;
    };
    auto readInt = [&](int& v) {
        skipSpace();
        // std::from_chars skips no blanks itself and needs no terminator. Without a number at p it
        // leaves v alone and p in place, so a text that ends early yields cells of -1.
        p = std::from_chars(p, end, v).ptr;
    };
    int w = 0, h = 0;
    skipWord();
    readInt(w);
    skipWord();
    readInt(h);
    cells.reserve(static_cast<size_t>(w) * h);
    for (int i = 0; i < w * h; ++i) {
        int v = 0;
        readInt(v);
        // Numbers in the file start at 1, those in the grid at 0: "256" is stored as 255.
        cells.push_back(v - 1);
    }
    return cells;
}

std::string check() {
    CTilesMap map;
    if (!map.loadMap(kMapFile) || map.getWidthTileMap() != kSide) return "loadMap failed";
    const std::vector<int> cells = floorOnce();
    // This must precede cells.back(), since floorOnce returns an empty vector when the file cannot
    // be opened.
    if (cells.size() != static_cast<size_t>(kSide) * kSide) return "the floor missed cells";
    if (map.getTileNumber(kSide - 1, kSide - 1) != cells.back())
        return "the two read different cells";
    return "";
}

bench::Case tilesMapCase() {
    bench::Case c;
    c.name = "tilesmap/2048x2048";
    c.reference =
        "CTilesMap::loadMap of a 2048x2048 text map (15 MB); ref: fread + std::from_chars into a "
        "grid";
    c.maxRatio = 1.5;
    c.measurePeak = true;
    c.inputs = makeMapFile;
    c.check = check;
    c.ours = [] { benchmark::DoNotOptimize(loadMapOnce()); };
    // The temporary vector lives until the end of the statement, so its pointer is still valid
    // inside DoNotOptimize.
    c.ref = [] { benchmark::DoNotOptimize(floorOnce().data()); };
    return c;
}

const bool registered = bench::addCase(tilesMapCase());

}  // namespace
