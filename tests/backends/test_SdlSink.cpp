// SdlSink on SDL2's software renderer: quads that land on whole pixels,
// upright or turned a quarter (by their texture coordinates or by a turn
// about their origin), flipped or not, partly off the target or not, show
// each texel exactly where the quad's corners and texture coordinates put
// it (the pixels whose centres the quad covers, as OpenGL fills them, also
// when its edges are off whole pixels); other quads are still drawn.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "ImageFile.h"
#include "SdlSink.h"
#include "SdlTextures.h"

namespace {

constexpr int kSide = 48;
const std::string kSheet = TEST_DATA_DIR "/render/editor/tiles16.png";

using quimbara::PaintQuad;
using testtargets::Pixels;

// A 16 x 16 tile of the sheet at (sheetX, sheetY), its corners at (left,
// top) and 16 pixels on, the picture flipped as named and then turned a
// quarter clockwise when `turned` (by its texture coordinates, as a
// diagonal flip does).
PaintQuad tile(float left, float top, bool flipX, bool flipY, bool turned) {
    constexpr float kSheetWidth = 128, kSheetHeight = 64, kTile = 16;
    PaintQuad q;
    q.texture = 1;
    const float xs[4] = {0, 1, 1, 0}, ys[4] = {0, 0, 1, 1};
    for (int k = 0; k < 4; ++k) {
        q.x[k] = left + xs[k] * kTile;
        q.y[k] = top + ys[k] * kTile;
        // A quarter turn clockwise shows the picture's left column along
        // the top, bottom first.
        float s = turned ? ys[k] : xs[k], t = turned ? 1 - xs[k] : ys[k];
        if (flipX) s = 1 - s;
        if (flipY) t = 1 - t;
        q.u[k] = (32 + s * kTile) / kSheetWidth;
        q.v[k] = (16 + t * kTile) / kSheetHeight;
    }
    return q;
}

PaintQuad turnedAbout(PaintQuad q, double originX, double originY, double degrees) {
    q.originX = originX, q.originY = originY, q.rotation = degrees;
    return q;
}

struct Case {
    const char* name;
    PaintQuad quad;
    double moveX, moveY;
};

// The picture each target pixel should show: its centre taken back through
// the quad's corners (turned about the origin, moved by the layer) to a
// texture coordinate, and that texel; transparent outside the quad.
Pixels expected(const Case& c, const quimbara::ImagePixels& sheet) {
    const PaintQuad& q = c.quad;
    const double radians = q.rotation * M_PI / 180;
    double x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = q.x[k], y[k] = q.y[k];
        if (q.placedByOrigin()) {
            x[k] = q.x[k] * std::cos(radians) - q.y[k] * std::sin(radians) + q.originX;
            y[k] = q.x[k] * std::sin(radians) + q.y[k] * std::cos(radians) + q.originY;
        }
        x[k] += c.moveX, y[k] += c.moveY;
    }
    const double ax = x[1] - x[0], ay = y[1] - y[0], bx = x[3] - x[0], by = y[3] - y[0];
    const double determinant = ax * by - ay * bx;
    Pixels pixels(size_t(kSide) * kSide * 4, 0);
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            const double dx = px + 0.5 - x[0], dy = py + 0.5 - y[0];
            const double s = (dx * by - dy * bx) / determinant;
            const double t = (ax * dy - ay * dx) / determinant;
            if (s < 0 || s >= 1 || t < 0 || t >= 1) continue;
            const double u = q.u[0] + s * (q.u[1] - q.u[0]) + t * (q.u[3] - q.u[0]);
            const double v = q.v[0] + s * (q.v[1] - q.v[0]) + t * (q.v[3] - q.v[0]);
            const int tx = int(std::floor(u * sheet.width)), ty = int(std::floor(v * sheet.height));
            for (int ch = 0; ch < 4; ++ch)
                pixels[(size_t(py) * kSide + px) * 4 + ch] =
                    sheet.rgba[(size_t(ty) * sheet.width + tx) * 4 + ch];
        }
    return pixels;
}

class SdlSinkTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(target.open(kSide, kSide));
        textures.reset(new quimbara::SdlTextures(target.renderer()));
        TMXImage image;
        image.path = kSheet;
        ASSERT_TRUE(textures->load(image));
        ASSERT_EQ(textures->texture(image), 1u);
        ASSERT_TRUE(quimbara::decodeImage(kSheet, std::nullopt, sheet));
    }
    void TearDown() override { textures.reset(); }

    Pixels draw(const Case& c) {
        target.clear();
        {
            quimbara::SdlSink sink(target.renderer(), *textures, 0, 0);
            sink.beginLayer(c.moveX, c.moveY);
            sink.quad(c.quad);
            sink.endLayer();
        }
        return target.read();
    }

    testtargets::SdlTarget target;
    std::unique_ptr<quimbara::SdlTextures> textures;
    quimbara::ImagePixels sheet;
};

size_t differing(const Pixels& a, const Pixels& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size(); i += 4)
        if (!std::equal(&a[i], &a[i] + 4, &b[i])) ++count;
    return count;
}

TEST_F(SdlSinkTest, WholePixelQuadsShowEachTexelWhereTheirCornersPutIt) {
    const Case cases[] = {
        {"upright", tile(8, 8, false, false, false), 0, 0},
        {"flipped across", tile(8, 8, true, false, false), 0, 0},
        {"flipped down", tile(8, 8, false, true, false), 0, 0},
        {"flipped both ways", tile(8, 8, true, true, false), 0, 0},
        {"turned by its coordinates", tile(8, 8, false, false, true), 0, 0},
        {"turned and flipped across", tile(8, 8, true, false, true), 0, 0},
        {"turned and flipped down", tile(8, 8, false, true, true), 0, 0},
        {"turned and flipped both ways", tile(8, 8, true, true, true), 0, 0},
        {"moved by its layer", tile(8, 8, true, false, true), 13, -5},
        {"off whole pixels", tile(8.3f, 7.75f, false, false, false), 0, 0},
        {"off whole pixels, turned and flipped", tile(8.7f, 8.2f, true, false, true), 0, 0},
        {"off whole pixels by its layer", tile(8, 8, false, true, false), 0.4, -0.6},
        {"partly off the top-left", tile(-5, -9, false, true, true), 0, 0},
        {"partly off the bottom-right", tile(40, 37, true, false, false), 0, 0},
        {"a quarter turn about its origin",
         turnedAbout(tile(0, -16, false, false, false), 20, 24, 90), 0, 0},
        {"a half turn about its origin", turnedAbout(tile(0, -16, true, false, false), 20, 24, 180),
         0, 0},
        {"three quarters about its origin",
         turnedAbout(tile(0, -16, false, false, true), 20, 24, 270), 0, 0},
        {"turned and moved by its layer",
         turnedAbout(tile(0, -16, false, true, false), 20, 24, -90), 3, 2},
    };
    for (const Case& c : cases) {
        const Pixels want = expected(c, sheet);
        EXPECT_EQ(differing(draw(c), want), 0u) << c.name;
    }
}

// Scaled, turned by other than a whole quarter or with edges through pixel
// centres: triangles, which land within a pixel of the quad's place.
TEST_F(SdlSinkTest, OtherQuadsAreStillDrawn) {
    PaintQuad scaled = tile(4, 4, false, false, false);
    for (float& x : scaled.x) x = 4 + (x - 4) * 2;
    const Case cases[] = {
        {"scaled", scaled, 0, 0},
        {"turned an eighth", turnedAbout(tile(0, -16, false, false, false), 20, 30, 45), 0, 0},
        {"half a pixel off", tile(8.5f, 8, false, false, false), 0, 0},
    };
    for (const Case& c : cases) {
        const Pixels want = expected(c, sheet);
        const Pixels got = draw(c);
        size_t shown = 0, wanted = 0;
        for (size_t i = 3; i < got.size(); i += 4) shown += got[i] != 0, wanted += want[i] != 0;
        EXPECT_GT(wanted, 0u) << c.name;
        EXPECT_NEAR(double(shown), double(wanted), 0.15 * wanted) << c.name;
    }
}

}  // namespace
