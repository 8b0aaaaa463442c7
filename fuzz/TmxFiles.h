#ifndef TMXFILES_H
#define TMXFILES_H

#include <string>

// Tileset files that the TMX fuzz targets' maps may name: an embedded
// tileset's image "tiles.bmp" under data/maps/ (prepareMapDirectory), and
// external tilesets "tiles.tsx" (a good one), "self.tsx" (one that names
// itself) and "other.tsx" (one that names "self.tsx"), written both beside
// the map and under data/maps/, wherever the loader looks for them.
namespace fuzzsupport {

bool prepareTilesets();

// The TMX text of a 64 x 64 pixel tileset of 8 x 8 tiles, as its own file
// (.tsx) or embedded in a map.
std::string tilesetElement(const std::string& extraAttributes = "");

}  // namespace fuzzsupport

#endif
