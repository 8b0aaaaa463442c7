#include "TmxMaps.h"

#include <openssl/evp.h>
#include <zlib.h>

#include "BenchSupport.h"

namespace bench {

namespace {

const char* const kTilesetSource = "bench_tiles.png";

bool makeTileset() {
    const std::string path = std::string("data/maps/") + kTilesetSource;
    return fileExists(path) ||
           writePng(path, kTmxTilesetSide, kTmxTilesetSide,
                    checkerPixels(kTmxTilesetSide, kTmxTilesetSide, kTmxTileSize));
}

// Encoded by OpenSSL, so that the input owes nothing to the code under test.
std::string toBase64(const std::string& bytes) {
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

std::string littleEndianGids(const std::vector<int>& gids) {
    std::string bytes;
    bytes.reserve(gids.size() * 4);
    for (int gid : gids)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>(static_cast<uint32_t>(gid) >> (8 * b)));
    return bytes;
}

std::string zlibCompress(const std::string& bytes) {
    uLongf size = compressBound(bytes.size());
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
                 reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()) != Z_OK)
        return std::string();
    packed.resize(size);
    return packed;
}

// Tiled's CSV: rows on lines of their own, a comma after every number but
// the map's last.
std::string csvText(const std::vector<int>& gids, int columns) {
    std::string text = "\n";
    for (size_t i = 0; i < gids.size(); ++i) {
        text += std::to_string(gids[i]);
        if (i + 1 < gids.size()) text += ',';
        if ((i + 1) % columns == 0) text += '\n';
    }
    return text;
}

// The editor's JSON: keys sorted, the layer's gids one array.
std::string jsonDocument(const TmxMap& map) {
    const std::string w = std::to_string(map.columns), h = std::to_string(map.rows);
    const std::string tile = std::to_string(kTmxTileSize), side = std::to_string(kTmxTilesetSide);
    return "{ \"compressionlevel\":-1,\n \"height\":" + h +
           ",\n \"infinite\":false,\n \"layers\":[\n  {\n   \"data\":[" + map.layerText +
           "],\n   \"height\":" + h +
           ", \"id\":1, \"name\":\"ground\", \"opacity\":1, \"type\":\"tilelayer\",\n"
           "   \"visible\":true, \"width\":" +
           w +
           ", \"x\":0, \"y\":0\n  }],\n"
           " \"nextlayerid\":2, \"nextobjectid\":1, \"orientation\":\"orthogonal\",\n"
           " \"renderorder\":\"right-down\", \"tiledversion\":\"1.8.2\", \"tileheight\":" +
           tile + ",\n \"tilesets\":[\n  {\n   \"columns\":" +
           std::to_string(kTmxTilesetSide / kTmxTileSize) + ", \"firstgid\":1, \"image\":\"" +
           kTilesetSource + "\", \"imageheight\":" + side + ", \"imagewidth\":" + side +
           ",\n   \"margin\":0, \"name\":\"tiles\", \"spacing\":0, \"tilecount\":" +
           std::to_string(kTmxTilesetTiles) + ", \"tileheight\":" + tile +
           ", \"tilewidth\":" + tile + "\n  }],\n \"tilewidth\":" + tile +
           ", \"type\":\"map\", \"version\":\"1.8\", \"width\":" + w + "\n}\n";
}

std::string jsonArrayText(const std::vector<int>& gids) {
    std::string text;
    for (size_t i = 0; i < gids.size(); ++i) {
        if (i != 0) text += ", ";
        text += std::to_string(gids[i]);
    }
    return text;
}

std::string document(const TmxMap& map, LayerFormat format) {
    const std::string w = std::to_string(map.columns), h = std::to_string(map.rows);
    const std::string tile = std::to_string(kTmxTileSize), side = std::to_string(kTmxTilesetSide);
    std::string data;
    switch (format) {
        case LayerFormat::BASE64:
            data = "  <data encoding=\"base64\">\n   " + map.layerText + "\n  </data>\n";
            break;
        case LayerFormat::CSV:
            data = "  <data encoding=\"csv\">" + map.layerText + "</data>\n";
            break;
        case LayerFormat::JSON_ARRAY: return jsonDocument(map);
        case LayerFormat::ZLIB:
            data = "  <data encoding=\"base64\" compression=\"zlib\">\n   " + map.layerText +
                   "\n  </data>\n";
            break;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.0\" orientation=\"orthogonal\" width=\"" +
           w + "\" height=\"" + h + "\" tilewidth=\"" + tile + "\" tileheight=\"" + tile +
           "\">\n"
           " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" +
           tile + "\" tileheight=\"" + tile +
           "\">\n"
           "  <image source=\"" +
           kTilesetSource + "\" width=\"" + side + "\" height=\"" + side +
           "\"/>\n"
           " </tileset>\n"
           " <layer name=\"ground\" width=\"" +
           w + "\" height=\"" + h + "\">\n" + data +
           " </layer>\n"
           "</map>\n";
}

const char* formatName(LayerFormat format) {
    switch (format) {
        case LayerFormat::BASE64: return "base64";
        case LayerFormat::CSV: return "csv";
        case LayerFormat::ZLIB: return "zlib";
        case LayerFormat::JSON_ARRAY: return "json";
    }
    return "";
}

}  // namespace

TmxMap makeTmxMap(int columns, int rows, LayerFormat format) {
    TmxMap map;
    map.columns = columns;
    map.rows = rows;
    Random random(static_cast<uint32_t>(columns * 7919 + rows));
    map.gids.resize(static_cast<size_t>(columns) * rows);
    for (int& gid : map.gids) gid = random.between(0, kTmxTilesetTiles);

    switch (format) {
        case LayerFormat::BASE64: map.layerText = toBase64(littleEndianGids(map.gids)); break;
        case LayerFormat::CSV: map.layerText = csvText(map.gids, columns); break;
        case LayerFormat::ZLIB:
            map.zlibBytes = zlibCompress(littleEndianGids(map.gids));
            map.layerText = toBase64(map.zlibBytes);
            break;
        // The editor writes the array as CSV's numbers, on one line.
        case LayerFormat::JSON_ARRAY: map.layerText = jsonArrayText(map.gids); break;
    }
    const char* extension = format == LayerFormat::JSON_ARRAY ? ".tmj" : ".tmx";
    const std::string path = "data/maps/bench_" + std::to_string(columns) + "x" +
                             std::to_string(rows) + "_" + formatName(format) + extension;
    if (makeTileset() && (fileExists(path) || writeFile(path, document(map, format))))
        map.path = path;
    return map;
}

}  // namespace bench
