#ifndef TEST_TESTMAPS_H
#define TEST_TESTMAPS_H

#include <cstdint>
#include <string>
#include <vector>

// The text of small TMX maps written by tests: one tileset, tiles256.png
// (128 x 128 pixels in 8 x 8 squares, square k coloured with red k, as
// scripts/make_tmx_fixtures.py's tile_colour draws it), found by the loader
// at data/maps/ from the tests' working directory. Cut in 8 x 8 tiles, tile
// k (gid k + 1) is one colour with red k.
struct TestMap {
    // Attributes of <map> beyond its size and tile size, such as
    // orientation="hexagonal" hexsidelength="8" staggeraxis="x".
    std::string attributes = "orientation=\"orthogonal\"";
    int width = 4, height = 4;
    int tileWidth = 16, tileHeight = 16;
    // The tileset's tiles: 8 x 8 or 16 x 16.
    int tilesetTileSize = 8;
    bool infinite = false;
    // Elements inside the tileset after its image: <tile> elements with
    // properties or collision shapes.
    std::string tiles;
    // The layers' elements, bottom first.
    std::vector<std::string> layers;

    std::string text() const;
};

// A tile layer of width x height cells from CSV gids, flags included.
std::string csvLayer(const std::string& name, int width, int height,
                     const std::vector<uint32_t>& gids);
// A chunk of an infinite map's layer, and a layer of such chunks.
std::string csvChunk(int x, int y, int width, int height, const std::vector<uint32_t>& gids);
std::string chunkedLayer(const std::string& name, const std::vector<std::string>& chunks);

#endif
