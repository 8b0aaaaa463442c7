/*
 * Builds tileset text and writes three external tileset files into the two places a map may name
 * them from.
 */
#include "TmxFiles.h"

#include "FuzzSupport.h"

namespace fuzzsupport {

// The extra attributes follow a closing quote directly, so a caller's text should begin with a
// space.
std::string tilesetElement(const std::string& extraAttributes) {
    return "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\"" +
           extraAttributes +
           ">\n <image source=\"tiles.bmp\" width=\"64\" height=\"64\"/>\n</tileset>\n";
}

bool prepareTilesets() {
    // This comes first because it creates data/maps/, which half of the writes below need.
    if (!prepareMapDirectory()) return false;
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string good = header + tilesetElement();
    const std::string self = header + "<tileset firstgid=\"1\" source=\"self.tsx\"/>\n";
    const std::string other = header + "<tileset firstgid=\"1\" source=\"self.tsx\"/>\n";
    bool ok = true;
    for (const char* dir : {"", "data/maps/"}) {
        // The write stands before ok, so every file is attempted even after an earlier one failed.
        ok = writeFile(std::string(dir) + "tiles.tsx", good) && ok;
        ok = writeFile(std::string(dir) + "self.tsx", self) && ok;
        ok = writeFile(std::string(dir) + "other.tsx", other) && ok;
    }
    return ok;
}

}  // namespace fuzzsupport
