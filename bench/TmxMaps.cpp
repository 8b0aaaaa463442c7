/*
 * Generates the maps that the benchmarks load from data/maps/, together with the gids a loader
 * should find in them. makeTmxMap and makeTmxLevel seed a Random, draw the gids, turn them into
 * layer text, wrap that in a document and write it only where no file exists yet. The gids are
 * drawn again on each call and a file on disk is not read back, so the two agree only while the
 * seeds and the order of draws stay the same: after changing a generator, delete the old files.
 * The level's helpers share one Random by reference, each going on where the last one stopped.
 */
#include "TmxMaps.h"

#include <openssl/evp.h>
#include <zlib.h>
#include <zstd.h>

#include "BenchSupport.h"

namespace bench {

namespace {

// Used both as the file name under data/maps/ and as the image source inside the maps. The source
// is a bare name, so the image has to lie beside the map that names it.
const char* const kTilesetSource = "bench_tiles.png";

// Called before each map is written, but draws the picture only when the file is missing. The
// directory data/maps/ must exist already, since writeFile creates only the file.
bool makeTileset() {
    const std::string path = std::string("data/maps/") + kTilesetSource;
    return fileExists(path) ||
           writePng(path, kTmxTilesetSide, kTmxTilesetSide,
                    checkerPixels(kTmxTilesetSide, kTmxTilesetSide, kTmxTileSize));
}

// Encoded by OpenSSL, so that the input owes nothing to the code under test.
std::string toBase64(const std::string& bytes) {
    // Every 3 bytes, or part of 3, become 4 characters, and EVP_EncodeBlock adds a terminating
    // NUL, hence the extra 1. For 4 bytes this reserves (4 + 2) / 3 * 4 + 1 = 9 characters.
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                  reinterpret_cast<const unsigned char*>(bytes.data()),
                                  static_cast<int>(bytes.size()));
    // The returned length leaves out the NUL, so this cuts it off: 4 bytes give 8 characters of
    // text.
    text.resize(static_cast<size_t>(n));
    return text;
}

// Lays each gid out as four bytes, lowest first, whatever the byte order of the machine: 256
// becomes 00 01 00 00. This is the form that base64 layers hold, compressed or not.
std::string littleEndianGids(const std::vector<int>& gids) {
    std::string bytes;
    bytes.reserve(gids.size() * 4);
    for (int gid : gids)
        for (int b = 0; b < 4; ++b)
            bytes.push_back(static_cast<char>(static_cast<uint32_t>(gid) >> (8 * b)));
    return bytes;
}

// zlib or, with the gzip header, gzip data at the default level.
std::string deflated(const std::string& bytes, bool gzip) {
    // Zeroed so that zlib finds null allocator pointers and uses its own allocator.
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 16 + MAX_WBITS : MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return std::string();
    // The bound depends on the settings of the stream, so it is asked for after deflateInit2. With
    // that much room, a single deflate call with Z_FINISH can take all the input and end the
    // stream.
    std::string packed(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&packed[0]);
    z.avail_out = static_cast<uInt>(packed.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    // Cuts the buffer from the bound down to the bytes really written.
    packed.resize(z.total_out);
    deflateEnd(&z);
    return done ? packed : std::string();
}

// Compresses in one call, at level 3, into a buffer of the worst-case size. Returns an empty
// string on failure.
std::string zstdCompressed(const std::string& bytes) {
    std::string packed(ZSTD_compressBound(bytes.size()), '\0');
    const size_t n = ZSTD_compress(&packed[0], packed.size(), bytes.data(), bytes.size(), 3);
    // ZSTD_compress reports errors through the same size_t as the length, so this test must come
    // before the resize, which would otherwise take an error code for a huge size.
    if (ZSTD_isError(n)) return std::string();
    packed.resize(n);
    return packed;
}

// Gives the value of the compression attribute, which formatName reuses in file names. Formats
// without compression get an empty string.
const char* compressionName(LayerFormat format) {
    switch (format) {
        case LayerFormat::ZLIB: return "zlib";
        case LayerFormat::GZIP: return "gzip";
        case LayerFormat::ZSTD: return "zstd";
        default: return "";
    }
}

// Tiled's CSV: rows on lines of their own, a comma after every number but
// the map's last.
template <typename Gid>
std::string csvText(const std::vector<Gid>& gids, int columns) {
    // With 2 columns, the gids 1 to 4 give a newline, "1,2," on one line and "3,4" on the next.
    // The row test divides by columns, so that must not be 0 when there are gids.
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
    // The layer text goes between the brackets as it stands, so it must come from jsonArrayText.
    // The tileset's column count works out as 128 / 8 = 16.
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

// The comma goes before every gid but the first, as JSON allows none after the last: 1, 2 and 3
// give "1, 2, 3".
std::string jsonArrayText(const std::vector<int>& gids) {
    std::string text;
    for (size_t i = 0; i < gids.size(); ++i) {
        if (i != 0) text += ", ";
        text += std::to_string(gids[i]);
    }
    return text;
}

// Wraps map.layerText, which must already be encoded for the same format. Only the size and the
// layer text are read, not map.gids, and csvTmxDocument relies on that.
std::string document(const TmxMap& map, LayerFormat format) {
    const std::string w = std::to_string(map.columns), h = std::to_string(map.rows);
    const std::string tile = std::to_string(kTmxTileSize), side = std::to_string(kTmxTilesetSide);
    std::string data;
    // There is no default case: a format added to the enum needs one of its own here, or the layer
    // is written without a data element.
    switch (format) {
        case LayerFormat::BASE64:
            data = "  <data encoding=\"base64\">\n   " + map.layerText + "\n  </data>\n";
            break;
        case LayerFormat::CSV:
            // Nothing is put around the text, because csvText brings its own line breaks at both
            // ends.
            data = "  <data encoding=\"csv\">" + map.layerText + "</data>\n";
            break;
        // The JSON map shares none of the XML below, so it leaves early.
        case LayerFormat::JSON_ARRAY: return jsonDocument(map);
        case LayerFormat::ZLIB:
        case LayerFormat::GZIP:
        case LayerFormat::ZSTD:
            data = std::string("  <data encoding=\"base64\" compression=\"") +
                   compressionName(format) + "\">\n   " + map.layerText + "\n  </data>\n";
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

// The name becomes part of the map's file name, so it must differ between formats; otherwise one
// format would find another's file and keep it.
const char* formatName(LayerFormat format) {
    switch (format) {
        case LayerFormat::BASE64: return "base64";
        case LayerFormat::CSV: return "csv";
        case LayerFormat::ZLIB:
        case LayerFormat::GZIP:
        case LayerFormat::ZSTD: return compressionName(format);
        case LayerFormat::JSON_ARRAY: return "json";
    }
    return "";
}

// ---- The level ----------------------------------------------------------------

constexpr int kLevelSide = 200;
// TMX keeps flip flags in the top bits of a gid, this one in bit 31. That is why the level's
// layers hold uint32_t: gid 40 flipped is 0x80000028, which csvText prints as 2147483688.
constexpr uint32_t kFlippedHorizontally = 0x80000000u;

// Ground: 10 x 10 patches of one tile, a cell in three a variant of it.
std::vector<uint32_t> groundLayer(Random& random) {
    std::vector<uint32_t> gids(size_t(kLevelSide) * kLevelSide);
    for (int row = 0; row < kLevelSide; ++row)
        for (int col = 0; col < kLevelSide; ++col) {
            // Seeding from the patch's position gives all 100 cells of a patch the same tile
            // without storing it. Row 25, column 137 lies in patch 2, 13 and gets the seed 2014.
            // It also leaves the shared generator alone.
            Random patch(uint32_t((row / 10) * 1000 + col / 10 + 1));
            // Tiles come in groups of four, so the base is 1, 5 and so on up to 29. A variant adds
            // 1 to 3, which keeps ground gids within 1 to 32.
            const uint32_t base = uint32_t(patch.between(0, 7)) * 4 + 1;
            const bool variant = random.between(0, 2) == 0;
            gids[size_t(row) * kLevelSide + col] =
                base + (variant ? uint32_t(random.between(1, 3)) : 0);
        }
    return gids;
}

// Decoration: a cell in five, one in ten of those flipped.
std::vector<uint32_t> decorationLayer(Random& random) {
    std::vector<uint32_t> gids(size_t(kLevelSide) * kLevelSide, 0);
    for (uint32_t& gid : gids) {
        if (random.between(0, 4) != 0) continue;
        // Starts just above the ground's gids, so the two layers share no tile.
        gid = uint32_t(random.between(33, 96));
        if (random.between(0, 9) == 0) gid |= kFlippedHorizontally;
    }
    return gids;
}

// Collision: the border and a wall every 25 rows with a door in it.
std::vector<uint32_t> collisionLayer(Random& random) {
    std::vector<uint32_t> gids(size_t(kLevelSide) * kLevelSide, 0);
    // Gid 200 is tile id 199, the one levelTileset animates, as gids start at 1 and tile ids at 0.
    const uint32_t wall = 200;
    for (int row = 0; row < kLevelSide; ++row)
        for (int col = 0; col < kLevelSide; ++col) {
            const bool border =
                row == 0 || col == 0 || row == kLevelSide - 1 || col == kLevelSide - 1;
            if (border || row % 25 == 0) gids[size_t(row) * kLevelSide + col] = wall;
        }
    // Row 0 is border, so the inner walls are rows 25 to 175, seven in all, and each gets one
    // door.
    for (int row = 25; row < kLevelSide; row += 25) {
        // The door is three cells wide and starts at column 1 to 196, so it ends at 198 at the
        // latest and never opens the border in columns 0 and 199.
        const int door = random.between(1, kLevelSide - 4);
        for (int col = door; col < door + 3; ++col) gids[size_t(row) * kLevelSide + col] = 0;
    }
    return gids;
}

// Writes 60 objects, every third one a trigger with a size and the other 40 spawn points. The
// group's id 4 follows the three tile layers, and levelDocument's nextlayerid and nextobjectid, 5
// and 61, depend on these counts.
std::string levelObjects(Random& random) {
    std::string objects = " <objectgroup id=\"4\" name=\"logic\">\n";
    for (int id = 1; id <= 60; ++id) {
        // x and y are drawn in statements of their own, since the operands of one long +
        // expression may be evaluated in an order that varies between compilers. Both stay 8
        // pixels inside the map, from 8 to 1592.
        const std::string x = std::to_string(random.between(8, kLevelSide * kTmxTileSize - 8));
        const std::string y = std::to_string(random.between(8, kLevelSide * kTmxTileSize - 8));
        const bool spawn = id % 3 != 0;
        objects += "  <object id=\"" + std::to_string(id) + "\" name=\"" +
                   (spawn ? "spawn" : "trigger") + "\" type=\"" + (spawn ? "Spawn" : "Trigger") +
                   "\" x=\"" + x + "\" y=\"" + y + "\"" +
                   (spawn ? ">\n   <point/>\n" : " width=\"32\" height=\"16\">\n") +
                   "   <properties>\n    <property name=\"" + (spawn ? "enemy" : "script") +
                   "\" value=\"" + (spawn ? "slime" : "open_door") +
                   "\"/>\n    <property name=\"count\" type=\"int\" value=\"" +
                   std::to_string(random.between(1, 5)) + "\"/>\n   </properties>\n  </object>\n";
    }
    return objects + " </objectgroup>\n";
}

std::string levelTileset() {
    const std::string tile = std::to_string(kTmxTileSize), side = std::to_string(kTmxTilesetSide);
    std::string tiles;
    // Ids 0, 4 and so on up to 28 are the gids 1 to 29 that groundLayer uses as patch bases, so
    // the base tiles carry the property and their variants do not.
    for (int id = 0; id < 32; id += 4)
        tiles += "  <tile id=\"" + std::to_string(id) +
                 "\">\n   <properties>\n    <property name=\"terrain\" value=\"grass\"/>\n"
                 "   </properties>\n  </tile>\n";
    tiles +=
        "  <tile id=\"199\">\n   <animation>\n    <frame tileid=\"199\" duration=\"200\"/>\n"
        "    <frame tileid=\"198\" duration=\"200\"/>\n   </animation>\n  </tile>\n";
    return " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" + tile + "\" tileheight=\"" +
           tile + "\" tilecount=\"" + std::to_string(kTmxTilesetTiles) + "\" columns=\"" +
           std::to_string(kTmxTilesetSide / kTmxTileSize) + "\">\n  <image source=\"" +
           kTilesetSource + "\" width=\"" + side + "\" height=\"" + side + "\"/>\n" + tiles +
           " </tileset>\n";
}

// The generator must come straight from making the layers, as the objects take the draws that
// follow. The names array has three entries, so level.layers may hold no more than three.
std::string levelDocument(const TmxLevel& level, Random& random) {
    static const char* const names[] = {"ground", "decoration", "collision"};
    const std::string w = std::to_string(level.columns), h = std::to_string(level.rows);
    std::string layers;
    for (size_t i = 0; i < level.layers.size(); ++i)
        layers += " <layer id=\"" + std::to_string(i + 1) + "\" name=\"" + names[i] +
                  "\" width=\"" + w + "\" height=\"" + h + "\">\n  <data encoding=\"csv\">\n" +
                  csvText(level.layers[i], level.columns) + "</data>\n </layer>\n";
    const std::string tile = std::to_string(kTmxTileSize);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"" +
           w + "\" height=\"" + h + "\" tilewidth=\"" + tile + "\" tileheight=\"" + tile +
           "\" infinite=\"0\" nextlayerid=\"5\" nextobjectid=\"61\">\n"
           " <properties>\n  <property name=\"music\" type=\"file\" value=\"level1.ogg\"/>\n"
           " </properties>\n" +
           levelTileset() + layers + levelObjects(random) + "</map>\n";
}

}  // namespace

TmxLevel makeTmxLevel() {
    TmxLevel level;
    level.columns = level.rows = kLevelSide;
    Random random(2026);
    // A braced list is evaluated from left to right, so the three layers draw in this order with
    // every compiler. As function arguments they could draw in another order and give other maps.
    level.layers = {groundLayer(random), decorationLayer(random), collisionLayer(random)};
    const std::string path = "data/maps/bench_level_200x200.tmx";
    // The document is built only when the file is missing. The layers above are made either way,
    // so that the caller can compare them with what a loader reads.
    if (makeTileset() && (fileExists(path) || writeFile(path, levelDocument(level, random))))
        level.path = path;
    return level;
}

TmxMap makeTmxMap(int columns, int rows, LayerFormat format) {
    TmxMap map;
    map.columns = columns;
    map.rows = rows;
    // The seed depends on the size alone, so all formats of one size hold the same gids and their
    // loading times can be compared. A map of 100 x 50 gets the seed 791950.
    Random random(static_cast<uint32_t>(columns * 7919 + rows));
    map.gids.resize(static_cast<size_t>(columns) * rows);
    for (int& gid : map.gids) gid = random.between(0, kTmxTilesetTiles);

    switch (format) {
        case LayerFormat::BASE64: map.layerText = toBase64(littleEndianGids(map.gids)); break;
        case LayerFormat::CSV: map.layerText = csvText(map.gids, columns); break;
        case LayerFormat::ZLIB:
        case LayerFormat::GZIP:
            map.layerText =
                toBase64(deflated(littleEndianGids(map.gids), format == LayerFormat::GZIP));
            break;
        case LayerFormat::ZSTD:
            map.layerText = toBase64(zstdCompressed(littleEndianGids(map.gids)));
            break;
        // The editor writes the array as CSV's numbers, on one line.
        case LayerFormat::JSON_ARRAY: map.layerText = jsonArrayText(map.gids); break;
    }
    const char* extension = format == LayerFormat::JSON_ARRAY ? ".tmj" : ".tmx";
    // A zlib map of 100 x 50 goes to data/maps/bench_100x50_zlib.tmx.
    const std::string path = "data/maps/bench_" + std::to_string(columns) + "x" +
                             std::to_string(rows) + "_" + formatName(format) + extension;
    if (makeTileset() && (fileExists(path) || writeFile(path, document(map, format))))
        map.path = path;
    return map;
}

// Returns the text and writes nothing, not even the tileset image, which the map still names as a
// file beside it. gids should hold columns * rows entries, row by row.
std::string csvTmxDocument(int columns, int rows, const std::vector<int>& gids) {
    TmxMap map;
    map.columns = columns;
    map.rows = rows;
    map.layerText = csvText(gids, columns);
    return document(map, LayerFormat::CSV);
}

}  // namespace bench
