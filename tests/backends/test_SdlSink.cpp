// SdlSink on SDL2's software renderer: quads that land on whole pixels,
// upright or turned a quarter (by their texture coordinates or by a turn
// about their origin), flipped or not, partly off the target or not, show
// each texel exactly where the quad's corners and texture coordinates put
// it (the pixels whose centres the quad covers, as OpenGL fills them, also
// when its edges are off whole pixels); other quads (turned by any angle,
// scaled) fill the pixels OpenGL 1.1 fills on llvmpipe with the texels it
// shows there, and the patches drawn for them are kept for the next frame.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "GlUpload.h"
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
void placedCorners(const Case& c, double x[4], double y[4]) {
    const PaintQuad& q = c.quad;
    const double radians = q.rotation * M_PI / 180;
    for (int k = 0; k < 4; ++k) {
        x[k] = q.x[k], y[k] = q.y[k];
        if (q.placedByOrigin()) {
            x[k] = q.x[k] * std::cos(radians) - q.y[k] * std::sin(radians) + q.originX;
            y[k] = q.x[k] * std::sin(radians) + q.y[k] * std::cos(radians) + q.originY;
        }
        x[k] += c.moveX, y[k] += c.moveY;
    }
}

Pixels expected(const Case& c, const quimbara::ImagePixels& sheet) {
    const PaintQuad& q = c.quad;
    double x[4], y[4];
    placedCorners(c, x, y);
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
// centres: drawn on the CPU, within a pixel of the quad's place.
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

// A quad as the OpenGL 1.1 sink draws it: the layer's move and the quad's
// own turn as the modelview, its corners a GL_QUADS, one map pixel to a
// target pixel with y down.
void drawWithOpenGl(const Case& c, GLuint texture) {
    const PaintQuad& q = c.quad;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kSide, kSide, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(c.moveX, c.moveY, 0);
    glTranslated(q.originX, q.originY, 0);
    glRotated(q.rotation, 0, 0, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4fv(q.colour);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(q.u[k], q.v[k]);
        glVertex2f(q.x[k], q.y[k]);
    }
    glEnd();
    glFinish();
}

// Whether a pixel's centre lies on an edge of the placed quad (within the
// rasteriser's grid): there the texel is one at the border of the picture's
// rectangle, and which side of it comes out is a float's rounding.
bool centreOnEdge(const double x[4], const double y[4], int px, int py) {
    const double cx = px + 0.5, cy = py + 0.5;
    for (int k = 0; k < 4; ++k) {
        const double dx = x[(k + 1) % 4] - x[k], dy = y[(k + 1) % 4] - y[k];
        const double distance = std::fabs(dx * (cy - y[k]) - dy * (cx - x[k])) / std::hypot(dx, dy);
        if (distance < 1.0 / 256) return true;
    }
    return false;
}

// Pixels whose channels differ by more than SDL2's blender rounds (6 units),
// apart from pixels that both fill whose centres lie on the quad's edges
// (which of them are filled is OpenGL's fill rule, and checked).
size_t differingBeyondBlending(const Pixels& a, const Pixels& b, const Case& c) {
    double x[4], y[4];
    placedCorners(c, x, y);
    size_t count = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        const int px = int(i / 4 % kSide), py = int(i / 4 / kSide);
        const bool bothFilled = a[i + 3] != 0 && b[i + 3] != 0;
        for (int ch = 0; ch < 4; ++ch)
            if (std::abs(int(a[i + ch]) - int(b[i + ch])) > 6 &&
                !(bothFilled && centreOnEdge(x, y, px, py))) {
                ++count;
                break;
            }
    }
    return count;
}

size_t shown(const Pixels& pixels) {
    size_t count = 0;
    for (size_t i = 3; i < pixels.size(); i += 4) count += pixels[i] != 0;
    return count;
}

PaintQuad scaledBy(PaintQuad q, float left, float top, float across, float down) {
    const float x0 = q.x[0], y0 = q.y[0];
    for (int k = 0; k < 4; ++k) {
        q.x[k] = left + (q.x[k] - x0) * across;
        q.y[k] = top + (q.y[k] - y0) * down;
    }
    return q;
}

// A quad whose bottom-right corner is pulled in: no parallelogram, so the
// diagonal OpenGL splits it along decides which pixels it fills.
PaintQuad uneven() {
    PaintQuad q = tile(6.3f, 5.1f, false, false, false);
    q.x[2] -= 7.4f, q.y[2] -= 5.2f;
    return q;
}

PaintQuad tinted(PaintQuad q) {
    const float colour[4] = {1.0f, 0.6f, 0.3f, 0.5f};
    std::copy(colour, colour + 4, q.colour);
    return q;
}

// Turned by other than quarters, about whole and fractional origins,
// flipped, scaled at fractional places, tinted: SDL2's pixels are OpenGL's
// but for a few along the edges, where the two compute a coordinate on the
// rasteriser's grid a rounding apart (OpenGL turns the corners in floats),
// and those whose centres lie on an edge (an edge at 45 degrees through
// whole pixels' corners meets a row of them).
TEST_F(SdlSinkTest, TurnedAndScaledQuadsFillThePixelsOpenGlFills) {
    testtargets::GlTarget gl;
    ASSERT_TRUE(gl.open(kSide, kSide, OffscreenContext::Profile::Legacy));
    ASSERT_TRUE(gl.blendOntoTransparent());
    const GLuint texture = uploadNearestTexture(sheet.width, sheet.height, sheet.rgba);
    const Case cases[] = {
        {"turned 30 degrees", turnedAbout(tile(0, -16, false, false, false), 20, 30, 30), 0, 0},
        {"turned 45 degrees", turnedAbout(tile(0, -16, false, false, false), 20, 30, 45), 0, 0},
        {"turned 60 degrees, flipped across",
         turnedAbout(tile(-8, -8, true, false, false), 24, 24, 60), 0, 0},
        {"turned 120 degrees, flipped down",
         turnedAbout(tile(-8, -8, false, true, false), 24, 24, 120), 0, 0},
        {"turned -59 degrees about a fractional origin",
         turnedAbout(tile(0, -16, false, false, false), 17.37, 29.61, -59), 0, 0},
        {"turned 30 degrees by its coordinates, moved a fraction",
         turnedAbout(tile(0, -16, true, true, true), 19.5, 28.25, 30), 0.3, -0.45},
        {"turned 45 degrees and tinted",
         turnedAbout(tinted(tile(0, -16, false, true, false)), 21.2, 29.9, 45), 0, 0},
        {"scaled twice at a fractional place",
         scaledBy(tile(0, 0, false, false, false), 4.3, 5.6, 2, 2), 0, 0},
        {"scaled 1.5 times, flipped", scaledBy(tile(0, 0, true, false, true), 9.55, 3.2, 1.5, 1.5),
         0, 0},
        {"scaled down, a fraction wide",
         scaledBy(tile(0, 0, false, false, false), 10.25, 11.75, 0.7f, 1.3f), 0, 0},
        {"half a pixel off", tile(8.5f, 8, false, false, false), 0, 0},
        {"half a pixel off, scaled", scaledBy(tile(0, 0, false, true, false), 3.5f, 7.5f, 1.5f, 2),
         0, 0},
        {"no parallelogram", uneven(), 0, 0},
        {"scaled and turned 120 degrees",
         turnedAbout(scaledBy(tile(0, 0, false, true, false), -12, -12, 1.5, 1.5), 24.4, 23.8, 120),
         0, 0},
    };
    for (const Case& c : cases) {
        gl.clear();
        drawWithOpenGl(c, texture);
        const Pixels want = gl.read();
        const Pixels got = draw(c);
        EXPECT_GT(shown(want), 100u) << c.name;
        EXPECT_LE(differingBeyondBlending(got, want, c), 3u) << c.name;
    }
    glDeleteTextures(1, &texture);
}

// A frame that draws the same turned quad again, also at another place a
// whole number of pixels away, finds its patch kept; another phase within
// a pixel makes another.
TEST_F(SdlSinkTest, PatchesAreKeptForTheQuadsThatComeBack) {
    const PaintQuad first = turnedAbout(tile(0, -16, false, false, false), 20, 30, 30);
    const Case again[] = {{"first", first, 0, 0},
                          {"the same again", first, 0, 0},
                          {"whole pixels away", first, 3, -2}};
    for (const Case& c : again) draw(c);
    EXPECT_EQ(textures->patches().kept(), 1u);
    draw({"another phase", first, 0.5, 0});
    EXPECT_EQ(textures->patches().kept(), 2u);
}

}  // namespace
