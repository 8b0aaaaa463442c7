/*
 * Loads a map's pictures through a MapPictures, the images of collection tiles first and those of
 * image layers after, and gives up at the first that fails, leaving the reason in refusal.
 */
#include "MapPictures.h"

namespace quimbara {

// Reports no size and leaves both numbers as they were.
bool MapPictures::measureImage(const std::string&, int&, int&) { return false; }

bool loadOtherPictures(const TMXMap& map, MapPictures& pictures, std::string& refusal) {
    for (const TMXTileset& tileset : map.tilesets) {
        if (!tileset.isCollection()) continue;
        for (const TMXTile& tile : tileset.tiles) {
            if (!tile.image.empty() && !pictures.loadTileImage(tile.image)) {
                refusal = "tile image " + tile.image.path + " cannot be loaded; map refused";
                return false;
            }
        }
    }
    // Walks a flattened list, so that image layers inside groups are loaded too.
    for (const TMXLayer* layer : layersDepthFirst(map.layers)) {
        if (layer->type == TMXLayerType::Image && !layer->image.empty() &&
            !pictures.loadLayerImage(layer->image)) {
            refusal = "image layer image " + layer->image.path + " cannot be loaded; map refused";
            return false;
        }
    }
    return true;
}

}  // namespace quimbara
