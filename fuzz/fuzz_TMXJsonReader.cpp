// Feeds arbitrary bytes to TMXReader::read as a JSON map (.tmj), then walks
// the model it filled with the lookups a game would make. The files such a
// map may name are in place, beside the map and under data/maps/: the XML
// tilesets of TmxFiles.h, and JSON ones: "tiles.tsj" (the same 64 x 64 sheet
// of 8 x 8 tiles), "self.tsj" (names itself), "things.tsj" (an image
// collection), and templates "crate.tj" (a tile, with its own tileset),
// "zone.tj" (an ellipse), "self.tj" (names itself) and "ping.tj"/"pong.tj"
// (name each other). Seeds: the JSON fixtures of tests/data/json/.
//
// A map the reader accepts must keep the model's promises, or the run stops:
// a finite tile layer holds width x height cells, each chunk width x height,
// a tileset's tiles are sorted by id, and reading the same file again gives
// the same model.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "TMXReader.h"
#include "TmxFiles.h"

namespace {

const std::string& mapPath() {
    static const std::string path = fuzzsupport::scratchName("json", ".tmj");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXJsonReader: %s\n", what);
    std::abort();
}

bool prepareJsonFiles() {
    const std::string tiles =
        "{\"type\":\"tileset\",\"name\":\"tiles\",\"tilewidth\":8,\"tileheight\":8,"
        "\"image\":\"tiles.bmp\",\"imagewidth\":64,\"imageheight\":64,"
        "\"tiles\":[{\"id\":1,\"animation\":[{\"tileid\":0,\"duration\":100}]}]}";
    const std::string self = "{\"type\":\"tileset\",\"source\":\"self.tsj\"}";
    const std::string things =
        "{\"type\":\"tileset\",\"name\":\"things\",\"tilewidth\":16,\"tileheight\":16,"
        "\"columns\":0,\"tiles\":[{\"id\":0,\"image\":\"tiles.bmp\"},"
        "{\"id\":3,\"image\":\"tiles.bmp\",\"imagewidth\":8,\"imageheight\":8}]}";
    const std::string crate =
        "{\"type\":\"template\",\"tileset\":{\"firstgid\":1,\"source\":\"tiles.tsj\"},"
        "\"object\":{\"name\":\"crate\",\"gid\":2,\"width\":8,\"height\":8,"
        "\"properties\":[{\"name\":\"weight\",\"type\":\"int\",\"value\":5}]}}";
    const std::string zone =
        "{\"type\":\"template\",\"object\":{\"name\":\"zone\",\"width\":24,\"height\":12,"
        "\"ellipse\":true}}";
    auto naming = [](const char* source) {
        return std::string("{\"type\":\"template\",\"object\":{\"template\":\"") + source + "\"}}";
    };
    bool ok = true;
    for (const std::string dir : {"", "data/maps/"}) {
        ok = fuzzsupport::writeFile(dir + "tiles.tsj", tiles) && ok;
        ok = fuzzsupport::writeFile(dir + "self.tsj", self) && ok;
        ok = fuzzsupport::writeFile(dir + "things.tsj", things) && ok;
        ok = fuzzsupport::writeFile(dir + "crate.tj", crate) && ok;
        ok = fuzzsupport::writeFile(dir + "zone.tj", zone) && ok;
        ok = fuzzsupport::writeFile(dir + "self.tj", naming("self.tj")) && ok;
        ok = fuzzsupport::writeFile(dir + "ping.tj", naming("pong.tj")) && ok;
        ok = fuzzsupport::writeFile(dir + "pong.tj", naming("ping.tj")) && ok;
    }
    return ok;
}

// Every typed lookup of every property, class members all the way down; the
// count of properties seen, for the second read's comparison.
size_t lookUp(const TMXProperties& properties) {
    size_t seen = 0;
    for (const TMXProperty& p : properties.list) {
        properties.getString(p.name);
        properties.getInt(p.name);
        properties.getFloat(p.name);
        properties.getBool(p.name);
        properties.getColor(p.name);
        properties.getObject(p.name);
        if (const TMXProperties* members = properties.getClass(p.name)) seen += lookUp(*members);
        ++seen;
    }
    return seen;
}

// What a walk of the model saw; a second read must see the same.
struct Seen {
    size_t layers = 0, cells = 0, objects = 0, properties = 0, tiles = 0;
    bool operator!=(const Seen& o) const {
        return layers != o.layers || cells != o.cells || objects != o.objects ||
               properties != o.properties || tiles != o.tiles;
    }
};

void checkCells(const TMXMap& map, const TMXLayer& layer, Seen& seen) {
    for (const TMXChunk& chunk : layer.chunks) {
        if (chunk.width < 0 || chunk.height < 0 ||
            chunk.gids.size() != size_t(chunk.width) * size_t(chunk.height))
            fail("a chunk's cells do not match its size");
        seen.cells += chunk.gids.size();
        layer.gidAt(chunk.x + chunk.width - 1, chunk.y + chunk.height - 1);
    }
    if (!map.infinite && layer.chunks.empty() && layer.type == TMXLayerType::Tiles &&
        layer.gids.size() != size_t(layer.width) * size_t(layer.height))
        fail("a tile layer's cells do not match its size");
    seen.cells += layer.gids.size();
    for (uint32_t gid : layer.gids) map.tilesetFor(gid);
    layer.gidAt(INT_MIN, INT_MAX);
    layer.gidAt(layer.x, layer.y);
}

void walkObjects(const TMXMap& map, const std::vector<TMXObject>& objects, Seen& seen) {
    for (const TMXObject& object : objects) {
        seen.properties += lookUp(object.properties);
        map.tilesetFor(object.gid);
        ++seen.objects;
    }
}

void walkLayers(const TMXMap& map, const std::vector<TMXLayer>& layers, Seen& seen) {
    for (const TMXLayer& layer : layers) {
        ++seen.layers;
        seen.properties += lookUp(layer.properties);
        checkCells(map, layer, seen);
        walkObjects(map, layer.objects, seen);
        map.findLayer(layer.name);
        walkLayers(map, layer.layers, seen);
    }
}

void walkTilesets(const TMXMap& map, Seen& seen) {
    for (const TMXTileset& tileset : map.tilesets) {
        seen.properties += lookUp(tileset.properties);
        for (size_t i = 1; i < tileset.tiles.size(); ++i)
            if (tileset.tiles[i - 1].id >= tileset.tiles[i].id)
                fail("a tileset's tiles are not sorted by id");
        for (const TMXTile& tile : tileset.tiles) {
            ++seen.tiles;
            seen.properties += lookUp(tile.properties);
            if (tileset.tile(tile.id) != &tile) fail("tile() misses a tile the tileset holds");
            for (const TMXFrame& frame : tile.animation) tileset.tile(frame.tileId);
            if (tile.objectGroup) walkObjects(map, tile.objectGroup->objects, seen);
        }
    }
}

Seen walk(const TMXMap& map) {
    Seen seen;
    seen.properties = lookUp(map.properties);
    walkTilesets(map, seen);
    walkLayers(map, map.layers, seen);
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::prepareTilesets() || !prepareJsonFiles()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(mapPath(), data, size)) return 0;
    TMXReader reader;
    TMXMap map;
    if (!reader.read(mapPath(), map)) return 0;
    const Seen first = walk(map);
    // A second read into the used map (emptied first) gives the same model.
    reader.setLogging(false);
    if (!reader.read(mapPath(), map) || walk(map) != first)
        fail("a second read of the same file gave another model");
    return 0;
}
