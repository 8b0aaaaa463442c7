#ifndef QUIMBARA_MAPPICTURES_H
#define QUIMBARA_MAPPICTURES_H

#include <cstddef>
#include <string>

#include "TMXMap.h"

/// \class quimbara::MapPictures
/// A face's pictures of one map and what it draws them with (TMXRenderer
/// for OpenGL 1.1, a backend's textures and a painter for the map views).
/// MapCore drives it through a load: each tileset's sheet as the reader
/// reaches it, then every other picture, then one prepare() once the map is
/// complete. A load makes a fresh one, and it is dropped with the map it was
/// made for, so that a failed load leaves the pictures drawn before alone.
namespace quimbara {

class MapPictures {
public:
    virtual ~MapPictures() = default;

    /// Loads the sheet of the map's tileset `index` (the last tileset read so
    /// far), right after the reader cut it. False refuses the map; a sheet
    /// that holds no whole tile is not needed and may fail.
    virtual bool loadTilesetImage(const TMXTileset& tileset, size_t index) = 0;
    /// Loads an image-collection tile's picture; false refuses the map.
    virtual bool loadTileImage(const TMXImage& image) = 0;
    /// Loads an image layer's picture; false refuses the map.
    virtual bool loadLayerImage(const TMXImage& image) = 0;
    /// Measures a picture in a format the reader cannot measure but this
    /// face can draw; false for none (the default).
    virtual bool measureImage(const std::string& path, int& width, int& height);
    /// Settles drawing for the whole map, after every picture loaded. The
    /// map stays where it is, unchanged but for layer visibility, until the
    /// pictures are dropped.
    virtual void prepare(const TMXMap& map) = 0;
};

/// Loads the pictures of a map the reader does not hand over as it reads:
/// each image-collection tile's (loadTileImage), then each image layer's,
/// depth first (loadLayerImage). False at the first that fails, with why in
/// `refusal` (the text of the "Warning: " line a face writes for it).
bool loadOtherPictures(const TMXMap& map, MapPictures& pictures, std::string& refusal);

}  // namespace quimbara

#endif
