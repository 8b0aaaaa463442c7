/*
 * Walks an accepted map model from its own properties through the tilesets and then the layers,
 * making the lookups a game would make. One ModelSeen is passed by reference through the walk and
 * gathers the counts. Most lookup results are dropped, since running the lookup is the point; a
 * broken structural rule goes to fail, which aborts. Layers and class properties nest, so their
 * functions call themselves.
 */
#include "ModelWalk.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzzsupport {
namespace {

// Aborting lets the fuzzer record the input as a crash, and noreturn tells the compiler that
// checks after a failed one are never reached.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "map model walk: %s\n", what);
    std::abort();
}

// Every typed lookup of every property, class members all the way down; the
// count of properties seen.
size_t lookUp(const TMXProperties& properties) {
    // A class property counts itself and its members: one with two plain members adds 3.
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

void checkCells(const TMXMap& map, const TMXLayer& layer, ModelSeen& seen) {
    for (const TMXChunk& chunk : layer.chunks) {
        // Negative sizes are refused first, because the casts to size_t would turn them into huge
        // numbers.
        if (chunk.width < 0 || chunk.height < 0 ||
            chunk.gids.size() != size_t(chunk.width) * size_t(chunk.height))
            fail("a chunk's cells do not match its size");
        seen.cells += chunk.gids.size();
        // Bit 0 of corner picks the right column and bit 1 the bottom row. A chunk at x 16 with
        // width 16 is probed at columns 16 and 31.
        for (int corner = 0; corner < 4; ++corner)
            layer.gidAt(chunk.x + (corner & 1 ? chunk.width - 1 : 0),
                        chunk.y + (corner & 2 ? chunk.height - 1 : 0));
    }
    // Only a tile layer of a finite map that holds no chunks must fill its own gids; other layers
    // are exempt from the size rule.
    if (!map.infinite && layer.chunks.empty() && layer.type == TMXLayerType::Tiles &&
        (layer.width < 0 || layer.height < 0 ||
         layer.gids.size() != size_t(layer.width) * size_t(layer.height)))
        fail("a tile layer's cells do not match its size");
    seen.cells += layer.gids.size();
    for (uint32_t gid : layer.gids) map.tilesetFor(gid);
    // The extreme coordinates exercise gidAt far outside the layer, where subtracting an origin
    // could overflow an int. The answers are not checked.
    const int probes[][2] = {{0, 0},
                             {layer.x, layer.y},
                             {-1, -1},
                             {INT_MIN, INT_MIN},
                             {INT_MAX, INT_MAX},
                             {INT_MIN, INT_MAX}};
    for (const auto& p : probes) layer.gidAt(p[0], p[1]);
}

void walkObjects(const TMXMap& map, const std::vector<TMXObject>& objects, ModelSeen& seen) {
    for (const TMXObject& object : objects) {
        seen.properties += lookUp(object.properties);
        map.tilesetFor(object.gid);
        ++seen.objects;
    }
}

void walkLayers(const TMXMap& map, const std::vector<TMXLayer>& layers, ModelSeen& seen) {
    for (const TMXLayer& layer : layers) {
        ++seen.layers;
        seen.properties += lookUp(layer.properties);
        checkCells(map, layer, seen);
        walkObjects(map, layer.objects, seen);
        // The result is not compared with this layer, as two layers may share a name.
        map.findLayer(layer.name);
        walkLayers(map, layer.layers, seen);
    }
}

// A Wang set's tiles are sorted by id (wangTile() searches them by halves)
// and name only colours the set has.
void walkWangSets(const TMXTileset& tileset, ModelSeen& seen) {
    for (const TMXWangSet& set : tileset.wangSets) {
        seen.properties += lookUp(set.properties);
        for (const TMXWangColor& color : set.colors) seen.properties += lookUp(color.properties);
        for (size_t i = 0; i < set.tiles.size(); ++i) {
            // Equal ids fail as well as descending ones, so each id appears once and the pointer
            // comparison below has a single right answer.
            if (i > 0 && set.tiles[i - 1].tileId >= set.tiles[i].tileId)
                fail("a Wang set's tiles are not sorted by id");
            if (set.wangTile(set.tiles[i].tileId) != &set.tiles[i])
                fail("wangTile() misses a tile the set holds");
            // Zero passes, and so does the number of colours itself: with 3 colours, 0 to 3 are
            // accepted and 4 fails.
            for (uint8_t color : set.tiles[i].wangId)
                if (color > set.colors.size()) fail("a wangid names a colour the set lacks");
            // Wang tiles and the tileset's own tiles share this counter.
            ++seen.tiles;
        }
    }
}

void walkTilesets(const TMXMap& map, ModelSeen& seen) {
    for (const TMXTileset& tileset : map.tilesets) {
        seen.properties += lookUp(tileset.properties);
        walkWangSets(tileset, seen);
        // Starting at 1 gives each tile a predecessor and skips empty and single-entry lists.
        for (size_t i = 1; i < tileset.tiles.size(); ++i)
            if (tileset.tiles[i - 1].id >= tileset.tiles[i].id)
                fail("a tileset's tiles are not sorted by id");
        for (const TMXTile& tile : tileset.tiles) {
            ++seen.tiles;
            seen.properties += lookUp(tile.properties);
            if (tileset.tile(tile.id) != &tile) fail("tile() misses a tile the tileset holds");
            // A frame may name a tile without an entry of its own, so a lookup that finds nothing
            // is no failure.
            for (const TMXFrame& frame : tile.animation) tileset.tile(frame.tileId);
            // The group is optional; its objects join the same count as those in layers.
            if (tile.objectGroup) walkObjects(map, tile.objectGroup->objects, seen);
        }
    }
}

}  // namespace

ModelSeen walkModel(const TMXMap& map) {
    ModelSeen seen;
    // This assigns rather than adds, so it must come before the walks that add to the same
    // counter.
    seen.properties = lookUp(map.properties);
    walkTilesets(map, seen);
    walkLayers(map, map.layers, seen);
    return seen;
}

}  // namespace fuzzsupport
