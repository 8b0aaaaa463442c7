#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

#include <cstddef>
#include <cstdint>
#include <string>

// Helpers shared by the fuzz targets. A target runs from a scratch working
// directory (scripts/fuzz.sh makes one), because the map readers resolve
// their files relative to it; the helpers write their files there.
namespace fuzzsupport {

// Points standard output at /dev/null: the readers log every element, cell
// and texture, which would slow the run and bury libFuzzer's own report on
// standard error. Setting QUIMBARA_FUZZ_STDOUT=1 keeps the logs, for replaying
// one input by hand.
void silenceStdout();

// Opens a small SDL window with an OpenGL context, once per process, so image
// loads reach real texture uploads. False when no X display is reachable.
bool openGLContext();

// Writes the bytes to the file, replacing it. False when it cannot.
bool writeFile(const std::string& path, const uint8_t* data, size_t size);
bool writeFile(const std::string& path, const std::string& text);

// A file name in the working directory that no other fuzzer process uses.
std::string scratchName(const char* stem, const char* extension);

// Creates data/maps/ under the working directory with a 64 x 64 tile set
// image "data/maps/tiles.bmp" (eight 8-pixel tiles a row), for the TMX
// readers, which prefix every tile set image with "data/maps/".
bool prepareMapDirectory();

}  // namespace fuzzsupport

#endif
