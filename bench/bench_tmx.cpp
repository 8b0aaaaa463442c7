// TMXLoader::loadMap of a 512 x 512 map, its layer in base64, CSV and zlib,
// with the printed grid going to /dev/null, against a floor made of the steps
// no loader can skip: TinyXML loading the same file, plus, for CSV,
// std::from_chars over the layer text and, for zlib, uncompress of the
// layer's bytes (already base64-decoded).
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>
#include <zlib.h>

#include "BenchSupport.h"
#include "TMXLoader.h"
#include "TmxMaps.h"

namespace {

using bench::LayerFormat;
using bench::TmxMap;

constexpr int kSide = 512;

// The maps are made once per process, on first use.
const TmxMap& mapFor(LayerFormat format) {
    static TmxMap maps[3];
    TmxMap& map = maps[static_cast<int>(format)];
    if (map.path.empty()) map = bench::makeTmxMap(kSide, kSide, format);
    return map;
}

void loadOnce(const TmxMap& map) {
    TMXLoader loader;
    loader.loadMap(map.path.c_str());
    benchmark::DoNotOptimize(loader.getCell(0, 0));
}

// ---- The floors -------------------------------------------------------------

const char* layerText(TiXmlDocument& doc) {
    TiXmlElement* root = doc.RootElement();
    TiXmlElement* layer = root ? root->FirstChildElement("layer") : nullptr;
    TiXmlElement* data = layer ? layer->FirstChildElement("data") : nullptr;
    return data ? data->GetText() : nullptr;
}

std::vector<int> parseCsv(const char* text) {
    std::vector<int> cells;
    cells.reserve(static_cast<size_t>(kSide) * kSide);
    const char* p = text;
    const char* end = text + std::char_traits<char>::length(text);
    while (p != end) {
        if (*p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        int v = 0;
        const std::from_chars_result r = std::from_chars(p, end, v);
        if (r.ec != std::errc()) break;
        cells.push_back(v);
        p = r.ptr;
    }
    return cells;
}

// Returns the number of cells the floor produced, to check it did the work.
size_t floorOnce(const TmxMap& map, LayerFormat format) {
    TiXmlDocument doc(map.path.c_str());
    if (!doc.LoadFile(TIXML_ENCODING_UNKNOWN)) return 0;
    switch (format) {
        case LayerFormat::BASE64: return layerText(doc) ? map.gids.size() : 0;
        case LayerFormat::CSV: {
            const char* text = layerText(doc);
            return text ? parseCsv(text).size() : 0;
        }
        case LayerFormat::ZLIB: {
            uLongf size = static_cast<uLongf>(map.gids.size() * 4);
            std::unique_ptr<Bytef[]> bytes(new Bytef[size]);
            const int z = uncompress(bytes.get(), &size,
                                     reinterpret_cast<const Bytef*>(map.zlibBytes.data()),
                                     map.zlibBytes.size());
            benchmark::DoNotOptimize(bytes.get());
            return z == Z_OK ? size / 4 : 0;
        }
    }
    return 0;
}

// ---- The cases --------------------------------------------------------------

void ours(benchmark::State& state, LayerFormat format) {
    const TmxMap& map = mapFor(format);
    if (map.path.empty()) return state.SkipWithError("cannot write the map");
    if (!bench::openGL()) return state.SkipWithError("no OpenGL context");
    bench::SilentStdout quiet;
    {
        TMXLoader check;
        if (!check.loadMap(map.path.c_str()) || !bench::loadedMatches(check, map))
            return state.SkipWithError("the loader did not read the layer's tile numbers");
    }
    for (auto _ : state) loadOnce(map);
}

void floorCase(benchmark::State& state, LayerFormat format) {
    const TmxMap& map = mapFor(format);
    if (map.path.empty()) return state.SkipWithError("cannot write the map");
    if (floorOnce(map, format) != map.gids.size())
        return state.SkipWithError("the floor did not produce every cell");
    for (auto _ : state) benchmark::DoNotOptimize(floorOnce(map, format));
}

bool addForm(const char* name, LayerFormat format, const char* reference) {
    bench::addCase({name, reference, 1.5},
                   [format](benchmark::State& s) { ours(s, format); },
                   [format](benchmark::State& s) { floorCase(s, format); });
    return bench::addPeakProbe({name, true, [format] { mapFor(format); },
                                [format] { loadOnce(mapFor(format)); },
                                [format] { floorOnce(mapFor(format), format); }});
}

const bool base64Form =
    addForm("tmx/512x512-base64", LayerFormat::BASE64,
            "TMXLoader::loadMap, base64 layer (1.4 MB file), grid printed to /dev/null; "
            "ref: TinyXML LoadFile");
const bool csvForm = addForm("tmx/512x512-csv", LayerFormat::CSV,
                             "TMXLoader::loadMap, CSV layer, grid printed to /dev/null; "
                             "ref: TinyXML LoadFile + from_chars over the layer text");
const bool zlibForm = addForm("tmx/512x512-zlib", LayerFormat::ZLIB,
                              "TMXLoader::loadMap, zlib layer, grid printed to /dev/null; "
                              "ref: TinyXML LoadFile + uncompress of the layer's bytes");

}  // namespace
