/*
 * Builds TMX documents by joining strings. The layer functions return finished elements, which a
 * test puts into a TestMap's layers; text() then wraps them, after the tileset, in the map
 * element. Strings go in as given, without escaping, so names, attributes and tiles must already
 * be valid XML.
 */
#include "TestMaps.h"

namespace {

std::string csv(const std::vector<uint32_t>& gids) {
    std::string text;
    // The comma goes before each gid but the first: {1, 2, 3} gives "1,2,3", and an empty list
    // gives an empty string.
    for (size_t i = 0; i < gids.size(); ++i) text += (i ? "," : "") + std::to_string(gids[i]);
    return text;
}

}  // namespace

std::string TestMap::text() const {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" " +
                       attributes + " width=\"" + std::to_string(width) + "\" height=\"" +
                       std::to_string(height) + "\" tilewidth=\"" + std::to_string(tileWidth) +
                       "\" tileheight=\"" + std::to_string(tileHeight) + "\" infinite=\"" +
                       (infinite ? "1" : "0") + "\">\n";
    const std::string size = std::to_string(tilesetTileSize);
    // The image is 128 pixels square: size 8 gives 16 columns and 256 tiles, size 16 gives 8 and
    // 64. The size must not be zero.
    const int columns = 128 / tilesetTileSize;
    text += " <tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"" + size + "\" tileheight=\"" +
            size + "\" tilecount=\"" + std::to_string(columns * columns) + "\" columns=\"" +
            std::to_string(columns) +
            "\">\n  <image source=\"tiles256.png\" width=\"128\" height=\"128\"/>\n" + tiles +
            " </tileset>\n";
    for (const std::string& layer : layers) text += layer + "\n";
    return text + "</map>\n";
}

std::string csvLayer(const std::string& name, int width, int height,
                     const std::vector<uint32_t>& gids) {
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\"><data encoding=\"csv\">" + csv(gids) + "</data></layer>";
}

std::string csvChunk(int x, int y, int width, int height, const std::vector<uint32_t>& gids) {
    return "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
           std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">" + csv(gids) +
           "</chunk>";
}

// The layer itself states no size; each chunk carries its own place and size.
std::string chunkedLayer(const std::string& name, const std::vector<std::string>& chunks) {
    std::string text = "<layer name=\"" + name + "\"><data encoding=\"csv\">";
    for (const std::string& chunk : chunks) text += chunk;
    return text + "</data></layer>";
}
