/*
 * Packs quads into per-texture runs, widens in-memory pictures to RGBA, and hands out block
 * version numbers.
 */
#include "QuadSink.h"

#include <atomic>

namespace quimbara {

// The first call gives 1, and the atomic increment keeps two threads from getting the same number.
uint64_t freshBlockVersion() {
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void memoryPictureRgba(const MemoryPicture& picture, std::vector<uint8_t>& rgba) {
    rgba.clear();
    if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) return;
    const size_t count = size_t(picture.width) * size_t(picture.height);
    if (picture.format == MemoryPicture::Format::Rgba) {
        rgba.assign(picture.pixels, picture.pixels + count * 4);
        return;
    }
    // The vector was cleared, so resize sets every byte to 255: white pixels, whose alpha the loop
    // then fills in.
    rgba.resize(count * 4, 255);
    for (size_t i = 0; i < count; ++i) rgba[i * 4 + 3] = picture.pixels[i];
}

void appendQuad(QuadBlock& block, const PaintQuad& quad) {
    const int index = static_cast<int>(block.positions.size() / 8);
    for (int k = 0; k < 4; ++k) {
        block.positions.push_back(quad.x[k]);
        block.positions.push_back(quad.y[k]);
        block.texCoords.push_back(quad.u[k]);
        block.texCoords.push_back(quad.v[k]);
    }
    // Only neighbours merge, which keeps the quads' order: textures A, A, B, A give runs starting
    // at 0, 2 and 3.
    if (!block.runs.empty() && block.runs.back().texture == quad.texture)
        ++block.runs.back().quads;
    else
        block.runs.push_back({quad.texture, index, 1});
}

}  // namespace quimbara
