#ifndef QUIMBARA_CPUBLEND_H
#define QUIMBARA_CPUBLEND_H

#include <cstdint>
#include <cstring>

// The arithmetic Mesa's llvmpipe applies when tmxrender draws a texel with
// OpenGL 1.1 (texture environment GL_MODULATE, blend factors GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA for colour and GL_ONE, GL_ONE_MINUS_SRC_ALPHA for
// alpha, an RGBA8 framebuffer), step for step, so that the CPU sink gives
// the same bytes:
// - the texel's bytes become floats (times 1/255 in single precision) and
//   are multiplied by the quad's colour;
// - the fragment goes back to bytes by scaling by 255 and rounding to
//   nearest, ties to even, in single precision;
// - blending works on bytes: x * y / 255 as (p + (p >> 8) + 128) >> 8 with
//   p = x * y, and sums saturate at 255.
namespace quimbara {

namespace cpublend {

// A byte as the shader reads it.
inline float unitOf(uint8_t value) { return static_cast<float>(value) * (1.0f / 255.0f); }

// Rounds to nearest, ties to even, as the processor's conversion does, by
// adding 1.5 * 2^23: the sum's last bits are the rounded integer.
inline uint8_t byteOf(float unit) {
    if (!(unit > 0.0f)) return 0;
    if (unit >= 1.0f) return 255;
    const float sum = unit * 255.0f + 12582912.0f;
    uint32_t bits;
    std::memcpy(&bits, &sum, sizeof bits);
    return static_cast<uint8_t>(bits & 0xFF);
}

// A texel's channel times a colour's channel, as the fragment leaves the
// shader.
inline uint8_t modulate(uint8_t texel, float colour) { return byteOf(unitOf(texel) * colour); }

// x * y / 255 the way the blender rounds it.
inline uint8_t mulNorm(uint8_t x, uint8_t y) {
    const uint32_t p = uint32_t(x) * y;
    return static_cast<uint8_t>((p + (p >> 8) + 128) >> 8);
}

inline uint8_t addSaturated(uint8_t x, uint8_t y) {
    const uint32_t sum = uint32_t(x) + y;
    return static_cast<uint8_t>(sum > 255 ? 255 : sum);
}

// One fragment (RGBA bytes) blended over the pixel `into` (premultiplied
// RGBA bytes), in place.
// An opaque fragment replaces the pixel and a transparent one leaves it:
// mulNorm(x, 255) is x and mulNorm(x, 0) is 0 for every byte, so the
// general sums give the same bytes.
inline void blendOver(const uint8_t fragment[4], uint8_t into[4]) {
    const uint8_t alpha = fragment[3];
    if (alpha == 255) {
        std::memcpy(into, fragment, 4);
        return;
    }
    if (alpha == 0) return;
    const uint8_t rest = static_cast<uint8_t>(255 - alpha);
    for (int c = 0; c < 3; ++c)
        into[c] = addSaturated(mulNorm(fragment[c], alpha), mulNorm(into[c], rest));
    into[3] = addSaturated(alpha, mulNorm(into[3], rest));
}

}  // namespace cpublend

}  // namespace quimbara

#endif
