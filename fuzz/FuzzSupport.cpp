/*
 * Prepares the process and the working directory for a fuzz run: it redirects standard output,
 * opens a GL context, writes input files and builds a small tile sheet. Failures come back as
 * false for the caller to act on, except in silenceStdout, which then leaves the output as it was.
 */
#include "FuzzSupport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include <SDL/SDL.h>

#include "GLWindow.h"

namespace fuzzsupport {

void silenceStdout() {
    const char* keep = std::getenv("QUIMBARA_FUZZ_STDOUT");
    if (keep != nullptr && std::string(keep) == "1") return;
    // Text already buffered must go out to the old output before the descriptor changes, or it
    // would end up in /dev/null.
    std::fflush(stdout);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull < 0) return;
    dup2(devNull, STDOUT_FILENO);
    close(devNull);
}

bool openGLContext() { return glwindow::open(64, 64); }

bool writeFile(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from the final flush.
    return std::fclose(file) == 0 && written;
}

bool writeFile(const std::string& path, const std::string& text) {
    return writeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The process id separates processes only; within one process, different files need different
// stems.
std::string scratchName(const char* stem, const char* extension) {
    return std::string(stem) + "-" + std::to_string(getpid()) + extension;
}

bool prepareMapDirectory() {
    // The results are ignored because the directories may exist already; a truly missing one makes
    // SDL_SaveBMP fail below.
    mkdir("data", 0755);
    mkdir("data/maps", 0755);
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 64, 64, 32, 0x000000FF, 0x0000FF00,
                                              0x00FF0000, 0xFF000000);
    if (sheet == nullptr) return false;
    // Each 8 x 8 tile gets a colour of its own, so a wrong frame would show.
    for (int tile = 0; tile < 64; ++tile) {
        // Tile 9, for example, lands at x 8, y 8 with the colour 36, 219, 18.
        SDL_Rect cell{static_cast<Sint16>((tile % 8) * 8), static_cast<Sint16>((tile / 8) * 8), 8,
                      8};
        SDL_FillRect(sheet, &cell,
                     SDL_MapRGBA(sheet->format, tile * 4, 255 - tile * 4, tile * 2, 255));
    }
    const bool saved = SDL_SaveBMP(sheet, "data/maps/tiles.bmp") == 0;
    SDL_FreeSurface(sheet);
    return saved;
}

}  // namespace fuzzsupport
