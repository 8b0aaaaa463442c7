// In-memory pictures (what a glyph atlas hands a backend) on every sink
// that draws into memory or a real context: the CPU sink, the gl3 sink on
// an OpenGL 3.3 core context (EGL, no display) and the SDL2 sink on SDL2's
// software renderer. A coverage picture shows as its colour with the
// coverage as alpha; its pixels are taken again only when its version
// changes; each key is a texture of its own. (The OpenGL 1.1 sink's are
// drawn by tests/text_objects.cmake through tmxrender --backend gl1.)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "CpuSink.h"
#include "CpuTextures.h"
#include "Gl3Sink.h"
#include "Gl3Textures.h"
#include "SdlSink.h"
#include "SdlTextures.h"

using quimbara::MemoryPicture;
using quimbara::PaintQuad;
using quimbara::TextureId;
using quimbara::TextureSource;

namespace {

constexpr int kSide = 8;
// The picture is one row of four coverage values, drawn one texel per pixel
// at the target's top-left corner in pure red.
constexpr int kWidth = 4;

PaintQuad rowQuad(TextureId texture) {
    PaintQuad quad;
    quad.texture = texture;
    const float xs[4] = {0, kWidth, kWidth, 0}, ys[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = xs[k], quad.y[k] = ys[k];
        quad.u[k] = xs[k] / kWidth, quad.v[k] = ys[k];
    }
    quad.colour[0] = 1, quad.colour[1] = 0, quad.colour[2] = 0, quad.colour[3] = 1;
    return quad;
}

// A backend under test: its textures, and a drawing of one quad read back
// (RGBA, rows from the top).
struct Backend {
    std::string name;
    std::function<TextureSource&()> textures;
    std::function<testtargets::Pixels(const PaintQuad&)> draw;
};

// The alpha of the top row's first four pixels.
std::vector<int> rowAlpha(const testtargets::Pixels& pixels) {
    std::vector<int> alpha;
    for (int x = 0; x < kWidth; ++x) alpha.push_back(pixels[size_t(x) * 4 + 3]);
    return alpha;
}

void expectNear(const std::vector<int>& got, const std::vector<int>& wanted) {
    ASSERT_EQ(got.size(), wanted.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], wanted[i], 1) << "pixel " << i;
}

void checkBackend(const Backend& backend) {
    SCOPED_TRACE(backend.name);
    std::vector<uint8_t> coverage = {0, 64, 128, 255};
    MemoryPicture picture;
    picture.width = kWidth, picture.height = 1, picture.pixels = coverage.data();
    picture.version = 1;
    TextureSource& textures = backend.textures();
    const TextureId texture = textures.memoryTexture(5, picture);
    ASSERT_NE(texture, 0u);
    int w = 0, h = 0;
    ASSERT_TRUE(textures.size(texture, w, h));
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, 1);
    testtargets::Pixels drawn = backend.draw(rowQuad(texture));
    expectNear(rowAlpha(drawn), {0, 64, 128, 255});
    EXPECT_EQ(drawn[size_t(3) * 4 + 1], 0) << "coverage is tinted, not grey";

    // New pixels under the same version are not taken; a new version is.
    coverage = {255, 255, 0, 0};
    EXPECT_EQ(textures.memoryTexture(5, picture), texture);
    expectNear(rowAlpha(backend.draw(rowQuad(texture))), {0, 64, 128, 255});
    picture.version = 2;
    EXPECT_EQ(textures.memoryTexture(5, picture), texture);
    expectNear(rowAlpha(backend.draw(rowQuad(texture))), {255, 255, 0, 0});

    // Another key is another texture; RGBA pictures keep their own colour.
    std::vector<uint8_t> rgba = {0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 255, 255, 0, 0, 255, 0};
    MemoryPicture coloured = picture;
    coloured.format = MemoryPicture::Format::Rgba;
    coloured.pixels = rgba.data();
    const TextureId other = textures.memoryTexture(6, coloured);
    ASSERT_NE(other, 0u);
    EXPECT_NE(other, texture);
    PaintQuad white = rowQuad(other);
    white.colour[0] = 1, white.colour[1] = 1, white.colour[2] = 1;
    drawn = backend.draw(white);
    expectNear(rowAlpha(drawn), {255, 0, 255, 0});
    EXPECT_EQ(drawn[2], 255);
    EXPECT_EQ(drawn[0], 0);
}

}  // namespace

TEST(MemoryPicturesTest, CpuSink) {
    quimbara::CpuTextures textures;
    Backend backend{"cpu", [&]() -> TextureSource& { return textures; },
                    [&](const PaintQuad& quad) {
                        testtargets::Pixels pixels(size_t(kSide) * kSide * 4, 0);
                        const quimbara::CpuCanvas canvas{pixels.data(), kSide, kSide, 0, 0};
                        quimbara::CpuSink sink(textures, &canvas);
                        sink.beginLayer(0, 0);
                        sink.quad(quad);
                        sink.endLayer();
                        EXPECT_EQ(sink.refusal(), "");
                        return pixels;
                    }};
    checkBackend(backend);
}

TEST(MemoryPicturesTest, Gl3Sink) {
    testtargets::GlTarget target;
    ASSERT_TRUE(target.open(kSide, kSide));
    quimbara::Gl3Textures textures;
    quimbara::Gl3Sink sink;
    ASSERT_TRUE(sink.ready()) << sink.problem();
    // Map pixels to clip space, y down.
    const float projection[16] = {2.0f / kSide, 0, 0, 0, 0, -2.0f / kSide, 0, 0, 0, 0, 1, 0,
                                  -1,           1, 0, 1};
    Backend backend{"gl3", [&]() -> TextureSource& { return textures; },
                    [&](const PaintQuad& quad) {
                        target.clear();
                        sink.begin(projection, 0, 0, &textures);
                        sink.beginLayer(0, 0);
                        sink.quad(quad);
                        sink.endLayer();
                        sink.end();
                        return target.read();
                    }};
    checkBackend(backend);
}

TEST(MemoryPicturesTest, SdlSink) {
    testtargets::SdlTarget target;
    ASSERT_TRUE(target.open(kSide, kSide));
    quimbara::SdlTextures textures(target.renderer());
    Backend backend{"sdl2", [&]() -> TextureSource& { return textures; },
                    [&](const PaintQuad& quad) {
                        target.clear();
                        {
                            quimbara::SdlSink sink(target.renderer(), textures, 0, 0);
                            sink.beginLayer(0, 0);
                            sink.quad(quad);
                            sink.endLayer();
                        }
                        return target.read();
                    }};
    checkBackend(backend);
}
