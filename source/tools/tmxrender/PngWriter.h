#ifndef TMXRENDER_PNGWRITER_H
#define TMXRENDER_PNGWRITER_H

#include <cstdint>
#include <string>
#include <vector>

// Writes an 8-bit RGBA picture (non-premultiplied, rows from the top, 4 bytes
// a pixel) as a PNG file: one IDAT stream compressed with zlib, no filters,
// no ancillary chunks. False when the file cannot be written or the picture
// is too large for one zlib call.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

#endif
