#ifndef QUIMBARA_IMAGEFILE_H
#define QUIMBARA_IMAGEFILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Image files read without any graphics library (stb_image: PNG, JPEG, BMP,
// GIF, TGA, PSD, PIC, PNM, HDR), for the map readers, which only measure
// them, and for the backends that upload them themselves.
namespace quimbara {

/// A decoded picture: rows from the top, four bytes (R, G, B, A) a pixel.
struct ImagePixels {
    /// The picture's size in pixels.
    ///@{
    int width = 0, height = 0;
    ///@}
    /// width x height pixels, four bytes each.
    std::vector<uint8_t> rgba;
};

/// The size of an image file from its header; false when it is no image of a
/// known format, or a picture with no pixels or more than kMaxImagePixels.
bool readImageSize(const std::string& path, int& width, int& height);

/// Decodes an image file to RGBA. Palette, grey and RGB pictures get their
/// alpha (a palette's transparent entry is alpha 0); every pixel of the
/// colour `trans` (0xRRGGBB), when given, becomes transparent too. False,
/// leaving `pixels` empty, when the file cannot be read or decoded.
bool decodeImage(const std::string& path, const std::optional<uint32_t>& trans,
                 ImagePixels& pixels);

/// The most pixels a picture may have: 2^28 (1 GiB of RGBA), far beyond any
/// texture a graphics card takes.
constexpr int64_t kMaxImagePixels = int64_t(1) << 28;

}  // namespace quimbara

#endif
