// Feeds arbitrary bytes to TMXReader::read as a TMX file, then walks the
// model it filled: every layer, cell, chunk, object, property and tile, with
// the lookups a game would make. The files such a map may name are in
// place: the tile set image and external tilesets of TmxFiles.h, and here
// templates (a tile one with its own tileset, a shape one, one naming
// itself, two naming each other) and image collections "things.tsx" (good)
// and "gone.tsx" (one image missing), each beside the map and under data/maps/.
//
// A map the reader accepts must keep the model's promises, or the run
// stops: a finite tile layer holds width x height cells, each chunk
// width x height, a tileset's tiles are sorted by id (tile() searches them
// by halves), and reading the same file again gives the same model.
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
    static const std::string path = fuzzsupport::scratchName("model", ".tmx");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXReader: %s\n", what);
    std::abort();
}

bool prepareSideFiles() {
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string crate =
        header +
        "<template>\n <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
        " <object name=\"crate\" type=\"Prop\" gid=\"2\" width=\"8\" height=\"8\">\n"
        "  <properties><property name=\"weight\" type=\"int\" value=\"5\"/></properties>\n"
        " </object>\n</template>\n";
    const std::string zone = header +
                             "<template>\n <object name=\"zone\" width=\"24\" height=\"12\">"
                             "<ellipse/></object>\n</template>\n";
    auto naming = [&](const char* source) {
        return header + "<template>\n <object template=\"" + source + "\"/>\n</template>\n";
    };
    auto collection = [&](const char* secondImage) {
        return header +
               "<tileset name=\"things\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"2\" "
               "columns=\"0\">\n"
               " <tile id=\"0\"><image width=\"64\" height=\"64\" source=\"tiles.bmp\"/>"
               "</tile>\n <tile id=\"3\"><image width=\"8\" height=\"8\" source=\"" +
               secondImage + "\"/></tile>\n</tileset>\n";
    };
    bool ok = true;
    for (const char* dir : {"", "data/maps/"}) {
        const std::string d = dir;
        ok = fuzzsupport::writeFile(d + "crate.tx", crate) && ok;
        ok = fuzzsupport::writeFile(d + "zone.tx", zone) && ok;
        ok = fuzzsupport::writeFile(d + "self.tx", naming("self.tx")) && ok;
        ok = fuzzsupport::writeFile(d + "ping.tx", naming("pong.tx")) && ok;
        ok = fuzzsupport::writeFile(d + "pong.tx", naming("ping.tx")) && ok;
        ok = fuzzsupport::writeFile(d + "things.tsx", collection("tiles.bmp")) && ok;
        ok = fuzzsupport::writeFile(d + "gone.tsx", collection("missing.png")) && ok;
    }
    return ok;
}

// Every typed lookup of every property, and class members all the way down.
void lookUp(const TMXProperties& properties) {
    for (const TMXProperty& p : properties.list) {
        properties.getString(p.name);
        properties.getInt(p.name);
        properties.getFloat(p.name);
        properties.getBool(p.name);
        properties.getColor(p.name);
        properties.getObject(p.name);
        if (const TMXProperties* members = properties.getClass(p.name)) lookUp(*members);
    }
}

void checkCells(const TMXLayer& layer, bool infinite) {
    for (const TMXChunk& chunk : layer.chunks) {
        if (chunk.width < 0 || chunk.height < 0 ||
            chunk.gids.size() != size_t(chunk.width) * size_t(chunk.height))
            fail("a chunk's cells do not match its size");
        for (int corner = 0; corner < 4; ++corner)
            layer.gidAt(chunk.x + (corner & 1 ? chunk.width - 1 : 0),
                        chunk.y + (corner & 2 ? chunk.height - 1 : 0));
    }
    if (!infinite && layer.chunks.empty() &&
        (layer.width < 0 || layer.height < 0 ||
         layer.gids.size() != size_t(layer.width) * size_t(layer.height)))
        fail("a tile layer's cells do not match its size");
    const int probes[][2] = {{0, 0},
                             {layer.x, layer.y},
                             {-1, -1},
                             {INT_MIN, INT_MIN},
                             {INT_MAX, INT_MAX},
                             {INT_MIN, INT_MAX}};
    for (const auto& p : probes) layer.gidAt(p[0], p[1]);
}

void walkObjects(const TMXMap& map, const std::vector<TMXObject>& objects) {
    for (const TMXObject& object : objects) {
        lookUp(object.properties);
        map.tilesetFor(object.gid);
    }
}

void walkLayers(const TMXMap& map, const std::vector<TMXLayer>& layers) {
    for (const TMXLayer& layer : layers) {
        lookUp(layer.properties);
        checkCells(layer, map.infinite);
        for (uint32_t gid : layer.gids) map.tilesetFor(gid);
        walkObjects(map, layer.objects);
        map.findLayer(layer.name);
        walkLayers(map, layer.layers);
    }
}

void walkTilesets(const TMXMap& map) {
    for (const TMXTileset& tileset : map.tilesets) {
        lookUp(tileset.properties);
        for (size_t i = 1; i < tileset.tiles.size(); ++i)
            if (tileset.tiles[i - 1].id >= tileset.tiles[i].id)
                fail("a tileset's tiles are not sorted by id");
        for (const TMXTile& tile : tileset.tiles) {
            lookUp(tile.properties);
            if (tileset.tile(tile.id) != &tile) fail("tile() misses a tile the tileset holds");
            for (const TMXFrame& frame : tile.animation) tileset.tile(frame.tileId);
            if (tile.objectGroup) walkObjects(map, tile.objectGroup->objects);
        }
    }
}

// What a second read of the same file must give again.
struct Shape {
    size_t tilesets, layers, properties;
    bool operator!=(const Shape& o) const {
        return tilesets != o.tilesets || layers != o.layers || properties != o.properties;
    }
};

Shape shapeOf(const TMXMap& map) {
    return {map.tilesets.size(), map.layers.size(), map.properties.list.size()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::prepareTilesets() || !prepareSideFiles()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(mapPath(), data, size)) return 0;
    TMXReader reader;
    TMXMap map;
    if (!reader.read(mapPath(), map)) return 0;
    lookUp(map.properties);
    walkTilesets(map);
    walkLayers(map, map.layers);
    // A second read into the used map (emptied first) gives the same model.
    const Shape first = shapeOf(map);
    reader.setLogging(false);
    if (!reader.read(mapPath(), map) || shapeOf(map) != first)
        fail("a second read of the same file gave another model");
    return 0;
}
