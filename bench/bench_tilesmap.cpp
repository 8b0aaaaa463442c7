// CTilesMap::loadMap of a 2048 x 2048 text map against a floor that only
// reads the file into memory and parses every token with std::from_chars
// into a grid of the same size.
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CTilesMap.h"

namespace {

constexpr int kSide = 2048;
const char* const kMapFile = "data/bench_tilesmap2048.txt";

// Label, width, label, height, then one line of tile numbers (1 to 256,
// blank-separated) per row.
bool makeMapFile() {
    if (bench::fileExists(kMapFile)) return true;
    bench::Random random(7);
    std::string text = "largura " + std::to_string(kSide) + "\naltura " + std::to_string(kSide) + "\n";
    text.reserve(static_cast<size_t>(kSide) * kSide * 4 + 64);
    for (int lin = 0; lin < kSide; ++lin) {
        for (int col = 0; col < kSide; ++col) {
            if (col > 0) text += ' ';
            text += std::to_string(random.between(1, 256));
        }
        text += '\n';
    }
    return bench::writeFile(kMapFile, text);
}

void loadMapOnce() {
    CTilesMap map;
    map.loadMap(kMapFile);
    benchmark::DoNotOptimize(map.getTileNumber(kSide - 1, kSide - 1));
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
    auto skipSpace = [&] { while (p != end && isSpace(*p)) ++p; };
    auto skipWord = [&] { skipSpace(); while (p != end && !isSpace(*p)) ++p; };
    auto readInt = [&](int& v) {
        skipSpace();
        const std::from_chars_result r = std::from_chars(p, end, v);
        p = r.ptr;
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
        cells.push_back(v - 1);
    }
    return cells;
}

void ours(benchmark::State& state) {
    if (!makeMapFile()) return state.SkipWithError("cannot write the map file");
    {
        CTilesMap check;
        if (!check.loadMap(kMapFile) || check.getWidthTileMap() != kSide)
            return state.SkipWithError("loadMap failed");
    }
    for (auto _ : state) loadMapOnce();
}

void floorCase(benchmark::State& state) {
    if (!makeMapFile()) return state.SkipWithError("cannot write the map file");
    if (floorOnce().size() != static_cast<size_t>(kSide) * kSide)
        return state.SkipWithError("the floor parsed the wrong number of cells");
    for (auto _ : state) {
        std::vector<int> cells = floorOnce();
        benchmark::DoNotOptimize(cells.data());
    }
}

const bool registered = bench::addCase(
    {"tilesmap/2048x2048",
     "CTilesMap::loadMap of a 2048x2048 text map (15 MB); ref: fread + std::from_chars into a grid",
     1.5},
    ours, floorCase);

const bool probed = bench::addPeakProbe(
    {"tilesmap/2048x2048", false, [] { makeMapFile(); }, loadMapOnce,
     [] { benchmark::DoNotOptimize(floorOnce().data()); }});

}  // namespace
