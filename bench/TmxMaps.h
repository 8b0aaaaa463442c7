#ifndef BENCH_TMXMAPS_H
#define BENCH_TMXMAPS_H

#include <string>
#include <vector>

// TMX files for the benchmarks, written the way Tiled writes them: one
// embedded tileset of 8 x 8-pixel tiles cut from a 128 x 128 image (256
// tiles), one layer whose data is base64 text, CSV text or base64 of zlib,
// gzip or zstd data; or the same map in the editor's JSON map format (.tmj),
// its layer an array of gids. Tile numbers are random gids from 0 (empty) to
// 256. And a game level as a designer makes one (makeTmxLevel).
namespace bench {

enum class LayerFormat { BASE64, CSV, ZLIB, GZIP, ZSTD, JSON_ARRAY };
constexpr int kLayerFormats = 6;

constexpr int kTmxTileSize = 8;
constexpr int kTmxTilesetSide = 128;
constexpr int kTmxTilesetTiles =
    (kTmxTilesetSide / kTmxTileSize) * (kTmxTilesetSide / kTmxTileSize);

// A generated map: its path (under data/maps/), its gids row by row, and
// the layer as it stands in the file.
struct TmxMap {
    std::string path;
    int columns = 0;
    int rows = 0;
    std::vector<int> gids;
    std::string layerText;
};

// Writes the map (and the tileset image, once) unless already there; the
// returned map is filled in either way. An empty path means a write failed.
TmxMap makeTmxMap(int columns, int rows, LayerFormat format);

// The TMX text of a map of columns x rows cells of the benchmarks' tileset,
// its layer in CSV, for maps written elsewhere than data/maps/bench_*.
std::string csvTmxDocument(int columns, int rows, const std::vector<int>& gids);

// A level of 200 x 200 cells in CSV, the editor's default: ground (every
// cell, patches of a few tiles), decoration (a cell in five, some flipped)
// and a collision layer along walls, under an object group of spawn points
// and triggers with properties; the tileset gives some tiles properties and
// an animation.
struct TmxLevel {
    std::string path;
    int columns = 0;
    int rows = 0;
    std::vector<std::vector<uint32_t>> layers;  // gids row by row, flags included
};
TmxLevel makeTmxLevel();

// True when every cell of the loaded map answers the generated gid.
template <typename Loader>
bool loadedMatches(Loader& loader, const TmxMap& map) {
    if (loader.getNumMapColumns() != map.columns || loader.getNumMapRows() != map.rows)
        return false;
    for (int row = 0; row < map.rows; ++row)
        for (int col = 0; col < map.columns; ++col)
            if (loader.getCell(col, row) != map.gids[row * map.columns + col] - 1) return false;
    return true;
}

}  // namespace bench

#endif
