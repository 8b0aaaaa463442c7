#include "ImageFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

// The decoder is compiled here, private to this file, so that a game using
// stb_image itself (another version, other settings) does not meet these
// symbols.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace quimbara {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool usableSize(int width, int height) {
    return width > 0 && height > 0 && int64_t(width) * height <= kMaxImagePixels;
}

void makeTransparent(uint32_t trans, ImagePixels& pixels) {
    const uint8_t r = (trans >> 16) & 0xFF, g = (trans >> 8) & 0xFF, b = trans & 0xFF;
    for (size_t i = 0; i < pixels.rgba.size(); i += 4) {
        uint8_t* p = &pixels.rgba[i];
        if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
    }
}

}  // namespace

bool readImageSize(const std::string& path, int& width, int& height) {
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_file(file.get(), &w, &h, &channels) || !usableSize(w, h)) return false;
    width = w;
    height = h;
    return true;
}

// The size is checked from the header before anything is decoded, so that
// a file cannot make the decoder allocate beyond kMaxImagePixels.
bool decodeImage(const std::string& path, const std::optional<uint32_t>& trans,
                 ImagePixels& pixels) {
    pixels = ImagePixels();
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_file(file.get(), &w, &h, &channels) || !usableSize(w, h)) return false;
    stbi_uc* data = stbi_load_from_file(file.get(), &w, &h, &channels, 4);
    if (data == nullptr) return false;
    if (usableSize(w, h)) {
        pixels.width = w;
        pixels.height = h;
        pixels.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    }
    stbi_image_free(data);
    if (pixels.rgba.empty()) return false;
    if (trans) makeTransparent(*trans, pixels);
    return true;
}

}  // namespace quimbara
