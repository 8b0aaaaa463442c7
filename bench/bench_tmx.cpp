// TMXLoader::loadMap of a 512 x 512 map, its layer in CSV, base64 and base64
// of zlib, gzip and zstd data, with the printed grid going to /dev/null,
// against what a game would otherwise use: a reader that parses with
// pugixml and decodes the data itself, here pugixml's parse of the same file
// and a plain decode of each layer into an array of cells. The same
// reference for a game level of 200 x 200 cells in three CSV layers. And the
// 512 x 512 map in the editor's JSON format, its layer an array of gids,
// against the CSV TMX map's load: a JSON map must load no slower than its
// TMX twin.
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <zlib.h>
#include <zstd.h>
#include <pugixml.hpp>

#include "BenchSupport.h"
#include "TMXLoader.h"
#include "TMXReader.h"
#include "TmxMaps.h"

namespace {

using bench::LayerFormat;
using bench::TmxLevel;
using bench::TmxMap;

constexpr int kSide = 512;
constexpr double kLevelWatchRatio = 3.0;

// The maps are made once per process, on first use.
const TmxMap& mapFor(LayerFormat format) {
    static TmxMap maps[bench::kLayerFormats];
    TmxMap& map = maps[static_cast<int>(format)];
    if (map.path.empty()) map = bench::makeTmxMap(kSide, kSide, format);
    return map;
}

const TmxLevel& level() {
    static const TmxLevel made = bench::makeTmxLevel();
    return made;
}

void loadOnce(const std::string& path) {
    TMXLoader loader;
    loader.loadMap(path.c_str());
    benchmark::DoNotOptimize(loader.getCell(0, 0));
}

// ---- The reference: pugixml and a plain decode ---------------------------------

using Cells = std::vector<uint32_t>;

bool plainCsv(std::string_view text, Cells& cells) {
    const char* p = text.data();
    const char* end = p + text.size();
    for (uint32_t& cell : cells) {
        while (p != end && (*p == ',' || *p == ' ' || *p == '\n')) ++p;
        const std::from_chars_result r = std::from_chars(p, end, cell);
        if (r.ec != std::errc()) return false;
        p = r.ptr;
    }
    return true;
}

// Six bits a character, blanks skipped, up to the first '='.
std::vector<unsigned char> plainBase64(std::string_view text) {
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static const std::vector<int> values = [] {
        std::vector<int> v(256, -1);
        for (size_t i = 0; i < alphabet.size(); ++i)
            v[static_cast<unsigned char>(alphabet[i])] = int(i);
        return v;
    }();
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int held = 0;
    for (char c : text) {
        if (c == '=') break;
        const int v = values[static_cast<unsigned char>(c)];
        if (v < 0) continue;
        bits = bits << 6 | uint32_t(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<unsigned char>(bits >> held));
        }
    }
    return bytes;
}

bool inflateInto(const std::vector<unsigned char>& packed, bool gzip, Cells& cells) {
    z_stream z{};
    if (inflateInit2(&z, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return false;
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(cells.data());
    z.avail_out = static_cast<uInt>(cells.size() * 4);
    const bool done = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_out == 0;
    inflateEnd(&z);
    return done;
}

bool plainBase64Layer(std::string_view text, const std::string& compression, Cells& cells) {
    const std::vector<unsigned char> bytes = plainBase64(text);
    if (compression == "zlib" || compression == "gzip")
        return inflateInto(bytes, compression == "gzip", cells);
    if (compression == "zstd")
        return ZSTD_decompress(cells.data(), cells.size() * 4, bytes.data(), bytes.size()) ==
               cells.size() * 4;
    if (bytes.size() != cells.size() * 4) return false;
    std::memcpy(cells.data(), bytes.data(), bytes.size());  // little-endian, as the file's
    return true;
}

// Parses the file and decodes every tile layer; the number of cells
// decoded, to check the reference did the work.
size_t referenceLoad(const std::string& path) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return 0;
    size_t decoded = 0;
    for (pugi::xml_node layer : doc.child("map").children("layer")) {
        Cells cells(size_t(layer.attribute("width").as_uint()) *
                    layer.attribute("height").as_uint());
        const pugi::xml_node data = layer.child("data");
        const std::string encoding = data.attribute("encoding").value();
        const std::string_view text = data.child_value();
        const bool ok = encoding == "csv"
                            ? plainCsv(text, cells)
                            : plainBase64Layer(text, data.attribute("compression").value(), cells);
        benchmark::DoNotOptimize(cells.data());
        if (ok) decoded += cells.size();
    }
    return decoded;
}

// ---- The cases ------------------------------------------------------------------

std::string inputsWith(const std::string& path) {
    // The tileset image goes through the texture cache, which needs OpenGL.
    if (!bench::openGL()) return "no OpenGL context";
    return path.empty() ? "cannot write the map" : "";
}

std::string check(LayerFormat format) {
    const TmxMap& map = mapFor(format);
    TMXLoader loader;
    if (!loader.loadMap(map.path.c_str()) || !bench::loadedMatches(loader, map))
        return "the loader did not read the layer's tile numbers";
    if (format != LayerFormat::JSON_ARRAY && referenceLoad(map.path) != map.gids.size())
        return "the reference did not decode every cell";
    return "";
}

bench::Case loadCase(const char* name, const std::string& reference) {
    bench::Case c;
    c.name = name;
    c.reference = reference;
    c.maxRatio = 1.0;
    c.quiet = true;
    c.measurePeak = true;
    return c;
}

bool addForm(const char* name, LayerFormat format, const char* what) {
    bench::Case c = loadCase(name, std::string("TMXLoader::loadMap, ") + what +
                                       ", grid printed to /dev/null; ref: pugixml load_file + "
                                       "a plain decode of the layer into cells");
    c.inputs = [format] { return inputsWith(mapFor(format).path); };
    c.check = [format] { return check(format); };
    c.ours = [format] { loadOnce(mapFor(format).path); };
    c.ref = [format] { benchmark::DoNotOptimize(referenceLoad(mapFor(format).path)); };
    return bench::addCase(c);
}

// The JSON map against the CSV TMX map, both through TMXLoader::loadMap.
bool addJsonForm() {
    bench::Case c = loadCase("tmx/512x512-json",
                             "TMXLoader::loadMap, JSON map, layer an array of gids, grid printed "
                             "to /dev/null; ref: TMXLoader::loadMap of the same map as CSV TMX");
    c.inputs = [] {
        const std::string json = inputsWith(mapFor(LayerFormat::JSON_ARRAY).path);
        return json.empty() ? inputsWith(mapFor(LayerFormat::CSV).path) : json;
    };
    c.check = [] {
        const std::string json = check(LayerFormat::JSON_ARRAY);
        return json.empty() ? check(LayerFormat::CSV) : json;
    };
    c.ours = [] { loadOnce(mapFor(LayerFormat::JSON_ARRAY).path); };
    c.ref = [] { loadOnce(mapFor(LayerFormat::CSV).path); };
    return bench::addCase(c);
}

std::string checkLevel() {
    TMXReader reader;
    reader.setLogging(false);
    TMXMap map;
    if (!reader.read(level().path, map) || map.layers.size() != 4)
        return "the reader did not read the level";
    for (size_t i = 0; i < level().layers.size(); ++i)
        if (map.layers[i].gids != level().layers[i]) return "the reader misread a layer";
    if (referenceLoad(level().path) != level().layers.size() * level().layers[0].size())
        return "the reference did not decode every cell";
    return "";
}

bool addLevel() {
    bench::Case c = loadCase("tmx/level-200x200x3",
                             "TMXLoader::loadMap, a 200 x 200 level: three CSV layers, 60 objects "
                             "with properties, grids printed to /dev/null; ref: pugixml load_file "
                             "+ a plain decode of the three layers");
    // Reported beside the reference rather than held to it: a line that
    // catches a slide back towards the old loader's time.
    c.maxRatio = kLevelWatchRatio;
    c.inputs = [] { return inputsWith(level().path); };
    c.check = checkLevel;
    c.ours = [] { loadOnce(level().path); };
    c.ref = [] { benchmark::DoNotOptimize(referenceLoad(level().path)); };
    return bench::addCase(c);
}

const bool csvForm = addForm("tmx/512x512-csv", LayerFormat::CSV, "CSV layer");
const bool base64Form = addForm("tmx/512x512-base64", LayerFormat::BASE64, "base64 layer");
const bool zlibForm = addForm("tmx/512x512-zlib", LayerFormat::ZLIB, "base64 zlib layer");
const bool gzipForm = addForm("tmx/512x512-gzip", LayerFormat::GZIP, "base64 gzip layer");
const bool zstdForm = addForm("tmx/512x512-zstd", LayerFormat::ZSTD, "base64 zstd layer");
const bool jsonForm = addJsonForm();
const bool levelForm = addLevel();

}  // namespace
