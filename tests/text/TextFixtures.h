#ifndef QUIMBARA_TESTS_TEXTFIXTURES_H
#define QUIMBARA_TESTS_TEXTFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "FontLibrary.h"

// What the text tests share: the DejaVu faces Debian installs, their
// bytes, and a font's ink compared against FreeType's own rendering.
namespace texttest {

// The folder of the DejaVu faces (fonts-dejavu-core).
extern const std::string kDejaVuDir;
// DejaVu Sans, the fallback every test library uses.
std::string dejaVuSans();
// A file's bytes, as a string (empty when it cannot be read).
std::string readBytes(const std::string& path);

// A string's ink as FreeType itself renders it, into a grey canvas: the
// font's file opened on its own, each glyph of layoutText's placement
// loaded with light hinting and moved to its exact fractional pen x. The
// picture every face's output is compared with. Coverage adds up
// (saturating), as blending coverage over black does.
struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> grey;
    uint8_t at(int x, int y) const { return grey[size_t(y) * width + x]; }
};
Canvas renderReference(const quimbara::Font& font, const std::string& text, float x, float y,
                       int width, int height);

// The smallest box [x0, x1) x [y0, y1) of values above `threshold`, and the
// sum of all values, of any grey picture.
struct Ink {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    uint64_t sum = 0;
};
Ink inkOf(const std::vector<uint8_t>& grey, int width, int height, int threshold = 0);

// Checks a face's drawing of `text` (its coverage as grey, one byte a
// pixel) against renderReference: the ink box within a pixel across and
// exact down, the summed coverage within 3 %.
void expectInkLikeFreeType(const std::vector<uint8_t>& grey, int width, int height,
                           const quimbara::Font& font, const std::string& text, float x, float y);

}  // namespace texttest

#endif
