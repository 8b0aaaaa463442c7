// TMXLoader::loadMap of a 512 x 512 map, its layer in base64, CSV and zlib,
// with the printed grid going to /dev/null, against a floor made of the steps
// no loader can skip: TinyXML loading the same file, plus, for CSV,
// std::from_chars over the layer text and, for zlib, uncompress of the
// layer's bytes (already base64-decoded). And the same map in the editor's
// JSON format, its layer an array of gids, against the CSV TMX map's load:
// a JSON map must load no slower than its TMX twin.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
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
    static TmxMap maps[4];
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
            const int z =
                uncompress(bytes.get(), &size, reinterpret_cast<const Bytef*>(map.zlibBytes.data()),
                           map.zlibBytes.size());
            benchmark::DoNotOptimize(bytes.get());
            return z == Z_OK ? size / 4 : 0;
        }
        // The JSON map's reference is the CSV map's whole load, not a floor.
        case LayerFormat::JSON_ARRAY: break;
    }
    return 0;
}

// ---- The cases --------------------------------------------------------------

std::string check(LayerFormat format) {
    const TmxMap& map = mapFor(format);
    {
        TMXLoader loader;
        if (!loader.loadMap(map.path.c_str()) || !bench::loadedMatches(loader, map))
            return "the loader did not read the layer's tile numbers";
    }
    if (floorOnce(map, format) != map.gids.size()) return "the floor did not produce every cell";
    return "";
}

bool addForm(const char* name, LayerFormat format, const char* reference) {
    bench::Case c;
    c.name = name;
    c.reference = reference;
    c.maxRatio = 1.5;
    c.quiet = true;
    c.measurePeak = true;
    // The tileset image goes through the texture cache, which needs OpenGL.
    c.inputs = [format] {
        if (!bench::openGL()) return std::string("no OpenGL context");
        return mapFor(format).path.empty() ? std::string("cannot write the map") : std::string();
    };
    c.check = [format] { return check(format); };
    c.ours = [format] { loadOnce(mapFor(format)); };
    c.ref = [format] { benchmark::DoNotOptimize(floorOnce(mapFor(format), format)); };
    return bench::addCase(c);
}

const bool base64Form =
    addForm("tmx/512x512-base64", LayerFormat::BASE64,
            "TMXLoader::loadMap, base64 layer (1.4 MB file), grid printed to /dev/null; "
            "ref: TinyXML LoadFile");
const bool csvForm = addForm("tmx/512x512-csv", LayerFormat::CSV,
                             "TMXLoader::loadMap, CSV layer, grid printed to /dev/null; "
                             "ref: TinyXML LoadFile + from_chars over the layer text");
// The JSON map against the CSV TMX map, both through TMXLoader::loadMap.
bool addJsonForm() {
    bench::Case c;
    c.name = "tmx/512x512-json";
    c.reference =
        "TMXLoader::loadMap, JSON map, layer an array of gids, grid printed to /dev/null; "
        "ref: TMXLoader::loadMap of the same map as CSV TMX";
    c.maxRatio = 1.0;
    c.quiet = true;
    c.measurePeak = true;
    c.inputs = [] {
        if (!bench::openGL()) return std::string("no OpenGL context");
        const bool written =
            !mapFor(LayerFormat::JSON_ARRAY).path.empty() && !mapFor(LayerFormat::CSV).path.empty();
        return written ? std::string() : std::string("cannot write the maps");
    };
    c.check = [] {
        TMXLoader loader;
        const TmxMap& map = mapFor(LayerFormat::JSON_ARRAY);
        if (!loader.loadMap(map.path.c_str()) || !bench::loadedMatches(loader, map))
            return std::string("the loader did not read the JSON layer's tile numbers");
        return check(LayerFormat::CSV);
    };
    c.ours = [] { loadOnce(mapFor(LayerFormat::JSON_ARRAY)); };
    c.ref = [] { loadOnce(mapFor(LayerFormat::CSV)); };
    return bench::addCase(c);
}

const bool zlibForm = addForm("tmx/512x512-zlib", LayerFormat::ZLIB,
                              "TMXLoader::loadMap, zlib layer, grid printed to /dev/null; "
                              "ref: TinyXML LoadFile + uncompress of the layer's bytes");

const bool jsonForm = addJsonForm();

}  // namespace
