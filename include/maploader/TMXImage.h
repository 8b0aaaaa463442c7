#ifndef TMXIMAGE_H
#define TMXIMAGE_H

#include <cstdint>
#include <optional>
#include <string>

namespace quimbara {

/// An image a map names: a tileset's sheet, one tile of an image collection,
/// or an image layer's picture.
struct TMXImage {
    /// The path as the file writes it, relative to the file that names it.
    std::string source;
    /// Where it was found, relative to the working directory (empty when the
    /// element names no image).
    std::string path;
    /// A colour (0xRRGGBB) drawn transparent.
    std::optional<uint32_t> trans;
    /// The size the file declares (0 when it declares none) and the size of
    /// the picture itself.
    ///@{
    int width = 0, height = 0;
    int decodedWidth = 0, decodedHeight = 0;
    ///@}

    /// True when the element names no image.
    bool empty() const { return source.empty(); }
};

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXImage = quimbara::TMXImage;
/// @endcond

#endif
