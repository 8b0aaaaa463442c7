// The CPU sink against OpenGL 1.1 on llvmpipe, in a legacy context on EGL's
// surfaceless platform blending as tmxrender does: the whole table of the
// arithmetic (every texel byte, every texel alpha, every byte under it, in
// several colours), and where quads of each kind land or why they are
// refused. Both draw the same quads; their bytes must be the same.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CpuSink.h"
#include "CpuTextures.h"
#include "GlQuadSink.h"
#include "GlUpload.h"
#include "OffscreenContext.h"
#include "PngWriter.h"
#include "TempFile.h"

namespace {

using quimbara::CpuCanvas;
using quimbara::CpuSink;
using quimbara::CpuTextures;
using quimbara::ImagePixels;
using quimbara::PaintQuad;
using quimbara::TextureId;
using Pixels = std::vector<uint8_t>;

// A picture written as a PNG file, decoded by the CPU sink's textures and
// uploaded to OpenGL as the base uploads its own (nearest, clamped).
class TestPicture {
public:
    explicit TestPicture(const ImagePixels& pixels, const std::string& suffix = ".png")
        : m_Path(uniqueTempPath(suffix)) {
        m_Written = writePng(m_Path, pixels.width, pixels.height, pixels.rgba);
        TMXImage image;
        image.path = m_Path;
        if (m_Written && m_Textures.load(image)) m_Id = m_Textures.texture(image);
        m_GlName = uploadNearestTexture(pixels.width, pixels.height, pixels.rgba);
    }
    ~TestPicture() {
        glDeleteTextures(1, &m_GlName);
        std::remove(m_Path.c_str());
    }
    bool ready() const { return m_Id != 0; }
    const CpuTextures& textures() const { return m_Textures; }
    TextureId cpuId() const { return m_Id; }
    GLuint glName() const { return m_GlName; }

private:
    std::string m_Path;
    bool m_Written = false;
    CpuTextures m_Textures;
    TextureId m_Id = 0;
    GLuint m_GlName = 0;
};

// A legacy OpenGL context drawing into a framebuffer of the target's size
// as tmxrender's gl1 backend sets it up: one unit per pixel, y down,
// texturing on, the quads' colour multiplied by white.
class GlTarget {
public:
    bool open(int width, int height) {
        if (!m_Context.open() || !m_Context.createFramebuffer(width, height) ||
            !m_Context.blendOntoTransparent())
            return false;
        m_Width = width, m_Height = height;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, width, height, 0, 1, -1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
        return true;
    }
    Pixels read() const {
        Pixels pixels(size_t(m_Width) * m_Height * 4);
        m_Context.readTopRowsInto(pixels, m_Width, 0, 0, m_Width, m_Height);
        return pixels;
    }

private:
    OffscreenContext m_Context;
    int m_Width = 0, m_Height = 0;
};

// A quad showing the texels [column, column + w) x [row, row + h) of a
// picture of that size at (x, y), upright and unflipped.
PaintQuad plainQuad(int x, int y, int w, int h, int column, int row, int pictureW, int pictureH) {
    PaintQuad q;
    const float xs[4] = {float(x), float(x + w), float(x + w), float(x)};
    const float ys[4] = {float(y), float(y), float(y + h), float(y + h)};
    const float us[4] = {float(column) / pictureW, float(column + w) / pictureW,
                         float(column + w) / pictureW, float(column) / pictureW};
    const float vs[4] = {float(row) / pictureH, float(row) / pictureH, float(row + h) / pictureH,
                         float(row + h) / pictureH};
    for (int k = 0; k < 4; ++k) q.x[k] = xs[k], q.y[k] = ys[k], q.u[k] = us[k], q.v[k] = vs[k];
    return q;
}

// Where two pictures of one size differ, as "(x, y) channel c: gl G cpu C"
// for the first few, and how many bytes do.
std::string differences(const Pixels& gl, const Pixels& cpu, int width) {
    std::string text;
    size_t count = 0;
    for (size_t i = 0; i < gl.size(); ++i) {
        if (gl[i] == cpu[i]) continue;
        if (++count <= 8) {
            const size_t pixel = i / 4;
            text += "(" + std::to_string(pixel % width) + ", " + std::to_string(pixel / width) +
                    ") channel " + std::to_string(i % 4) + ": gl " + std::to_string(gl[i]) +
                    " cpu " + std::to_string(cpu[i]) + "\n";
        }
    }
    return count == 0 ? "" : std::to_string(count) + " bytes differ:\n" + text;
}

// --- The arithmetic's whole table -------------------------------------

// The framebuffer holds 16 x 16 tiles of 256 x 256 pixels; tile d (left to
// right, top to bottom) starts as the bytes destination(d), and the texel
// drawn over its pixel (s, a) is source(s, a). Each channel runs through
// every value in both (odd multipliers permute the bytes), so every texel
// byte meets every alpha over every byte beneath, and the alpha channel
// every alpha over every alpha.
constexpr int kTile = 256;
constexpr int kTiles = 16;
constexpr int kSide = kTile * kTiles;
constexpr int kQuad = 32;

void source(int s, int a, uint8_t out[4]) {
    out[0] = uint8_t(s), out[1] = uint8_t(255 - s), out[2] = uint8_t(s * 7 + 3),
    out[3] = uint8_t(a);
}

void destination(int d, uint8_t out[4]) {
    out[0] = uint8_t(d), out[1] = uint8_t(d * 5 + 1), out[2] = uint8_t(255 - d),
    out[3] = uint8_t(d);
}

ImagePixels sourcePicture() {
    ImagePixels picture;
    picture.width = picture.height = kTile;
    picture.rgba.resize(size_t(kTile) * kTile * 4);
    for (int a = 0; a < kTile; ++a)
        for (int s = 0; s < kTile; ++s) source(s, a, &picture.rgba[(size_t(a) * kTile + s) * 4]);
    return picture;
}

Pixels destinationCanvas() {
    Pixels canvas(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            destination((y / kTile) * kTiles + x / kTile, &canvas[(size_t(y) * kSide + x) * 4]);
    return canvas;
}

// Each tile filled with its destination bytes by a clear of its pixels.
void clearToDestination() {
    glEnable(GL_SCISSOR_TEST);
    for (int d = 0; d < kTiles * kTiles; ++d) {
        uint8_t bytes[4];
        destination(d, bytes);
        glScissor((d % kTiles) * kTile, kSide - (d / kTiles + 1) * kTile, kTile, kTile);
        glClearColor(bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

// The source picture over every tile, in quads of 32 x 32 pixels as map
// tiles come, all in one colour.
std::vector<PaintQuad> tableQuads(TextureId texture, const float colour[4]) {
    std::vector<PaintQuad> quads;
    for (int tile = 0; tile < kTiles * kTiles; ++tile)
        for (int row = 0; row < kTile; row += kQuad)
            for (int column = 0; column < kTile; column += kQuad) {
                PaintQuad q =
                    plainQuad((tile % kTiles) * kTile + column, (tile / kTiles) * kTile + row,
                              kQuad, kQuad, column, row, kTile, kTile);
                q.texture = texture;
                std::copy(colour, colour + 4, q.colour);
                quads.push_back(q);
            }
    return quads;
}

template <typename Sink>
void drawQuads(Sink& sink, const std::vector<PaintQuad>& quads) {
    sink.beginLayer(0, 0);
    for (const PaintQuad& q : quads) sink.quad(q);
    sink.endLayer();
}

// White; a layer's opacity; a tint times an opacity, as the painter
// composes them; colours with no short binary fraction.
const float kColours[][4] = {
    {1, 1, 1, 1},
    {0.5f, 0.5f, 0.5f, 0.5f},
    {1 * 0.7f, (128 / 255.0f) * 0.7f, (64 / 255.0f) * 0.7f, 0.7f},
    {0.3f, 0.9f, 0.123f, 0.77f},
    {0.1f, 0.2f, 0.33f, 0.01f},
};

TEST(CpuSinkArithmetic, EveryTexelOverEveryByteAsLlvmpipeBlendsIt) {
    GlTarget gl;
    ASSERT_TRUE(gl.open(kSide, kSide)) << "no legacy OpenGL context on EGL's surfaceless platform";
    TestPicture picture(sourcePicture());
    ASSERT_TRUE(picture.ready());
    const Pixels start = destinationCanvas();
    for (const auto& colour : kColours) {
        SCOPED_TRACE("colour " + std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " +
                     std::to_string(colour[2]) + " " + std::to_string(colour[3]));
        glDisable(GL_BLEND);
        clearToDestination();
        ASSERT_EQ(gl.read(), start) << "the framebuffer does not start as the table says";
        glEnable(GL_BLEND);
        {
            quimbara::GlQuadSink sink;
            drawQuads(sink, tableQuads(picture.glName(), colour));
        }
        Pixels cpu = start;
        CpuCanvas canvas{cpu.data(), kSide, kSide, 0, 0};
        CpuSink sink(picture.textures(), &canvas);
        drawQuads(sink, tableQuads(picture.cpuId(), colour));
        EXPECT_EQ(sink.refusal(), "");
        const Pixels drawn = gl.read();
        EXPECT_TRUE(drawn == cpu) << differences(drawn, cpu, kSide);
    }
}

// --- Where quads land, and which are refused --------------------------

// An 8 x 6 picture whose texels all differ, some translucent, drawn in a
// 48 x 40 framebuffer.
constexpr int kPictureW = 8, kPictureH = 6;
constexpr int kTargetW = 48, kTargetH = 40;

ImagePixels smallPicture() {
    ImagePixels picture;
    picture.width = kPictureW, picture.height = kPictureH;
    for (int row = 0; row < kPictureH; ++row)
        for (int column = 0; column < kPictureW; ++column) {
            const int alpha = (column + row) % 3 == 0 ? 128 : 255;
            picture.rgba.insert(picture.rgba.end(), {uint8_t(column * 30), uint8_t(row * 40),
                                                     uint8_t(200 - column * 10), uint8_t(alpha)});
        }
    return picture;
}

// A quad over the whole picture at (x, y), its texture coordinates taken
// from the corners' places in the picture given as `corner` indices into
// TL, TR, BR, BL (so that flips and turns are permutations of them).
PaintQuad arrangedQuad(float x, float y, float w, float h, const int corner[4]) {
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    PaintQuad q = plainQuad(0, 0, 1, 1, 0, 0, 1, 1);
    const float xs[4] = {x, x + w, x + w, x}, ys[4] = {y, y, y + h, y + h};
    for (int k = 0; k < 4; ++k)
        q.x[k] = xs[k], q.y[k] = ys[k], q.u[k] = us[corner[k]], q.v[k] = vs[corner[k]];
    return q;
}

struct PlacementCase {
    const char* name;
    PaintQuad quad;
    double moveX, moveY;
    const char* refusal;  // empty when the CPU draws it
};

std::vector<PlacementCase> placementCases() {
    const int plain[4] = {0, 1, 2, 3}, flippedX[4] = {1, 0, 3, 2}, flippedY[4] = {3, 2, 1, 0};
    const int diagonal[4] = {0, 3, 2, 1}, turned[4] = {3, 0, 1, 2};
    std::vector<PlacementCase> cases = {
        {"plain", arrangedQuad(4, 3, 8, 6, plain), 0, 0, ""},
        {"flipped horizontally", arrangedQuad(4, 3, 8, 6, flippedX), 0, 0, ""},
        {"flipped vertically", arrangedQuad(4, 3, 8, 6, flippedY), 0, 0, ""},
        {"flipped diagonally", arrangedQuad(4, 3, 6, 8, diagonal), 0, 0, ""},
        {"flipped diagonally and horizontally", arrangedQuad(4, 3, 6, 8, turned), 0, 0, ""},
        {"moved with its layer", arrangedQuad(4, 3, 8, 6, plain), 17, 9, ""},
        {"partly outside the target", arrangedQuad(-3, 36, 8, 6, flippedX), 0, 0, ""},
        {"at a half pixel with its layer at the other half", arrangedQuad(4.5f, 3, 8, 6, plain),
         -0.5, 0, ""},
        {"part of its picture", plainQuad(20, 20, 4, 3, 2, 1, kPictureW, kPictureH), 0, 0, ""},
        {"turned", arrangedQuad(4, 3, 8, 6, plain), 0, 0, "a turned quad"},
        {"a quarter pixel left of a whole one", arrangedQuad(4.75f, 3.25f, 8, 6, flippedX), 0, 0,
         ""},
        {"at fractions of a pixel as placed in a map", arrangedQuad(19.636f, 10.182f, 8, 6, plain),
         0, 0, ""},
        {"moved with its layer by fractions of a pixel", arrangedQuad(4, 3, 6, 8, diagonal), -0.4,
         0.6, ""},
        {"on half a pixel", arrangedQuad(4.5f, 3, 8, 6, plain), 0, 0, "a quad on half a pixel"},
        {"moved by a hair less than half a pixel", arrangedQuad(4, 3, 8, 6, plain), 0, 0.495,
         "a quad on half a pixel"},
        {"scaled", arrangedQuad(4, 3, 16, 12, plain), 0, 0, "a picture shown scaled"},
        {"at a fraction of a texel", plainQuad(4, 3, 4, 3, 1, 1, kPictureW * 2, kPictureH), 0, 0,
         "a picture shown at a fraction of a texel"},
        {"reading outside its picture", plainQuad(4, 3, 8, 6, 2, 0, kPictureW, kPictureH), 0, 0,
         "a quad reading outside its picture"},
        {"tinted beyond white", arrangedQuad(4, 3, 8, 6, plain), 0, 0, "a colour outside 0 to 1"},
    };
    for (PlacementCase& c : cases) {
        if (std::string(c.name) == "turned") {
            c.quad.originX = 10, c.quad.originY = 10, c.quad.rotation = 90;
        }
        if (std::string(c.name) == "tinted beyond white") c.quad.colour[0] = 1.5f;
    }
    // Turned about an origin by nothing: only moved there.
    PaintQuad origin = arrangedQuad(-2, -1, 8, 6, flippedY);
    origin.originX = 30, origin.originY = 20;
    cases.push_back({"placed by an origin, not turned", origin, 0, 0, ""});
    return cases;
}

TEST(CpuSinkPlacement, AcceptedQuadsLandWhereOpenGLPutsThem) {
    GlTarget gl;
    ASSERT_TRUE(gl.open(kTargetW, kTargetH));
    TestPicture picture(smallPicture());
    ASSERT_TRUE(picture.ready());
    const float tint[4] = {0.9f, 0.6f, 1.0f, 0.8f};
    for (const PlacementCase& c : placementCases()) {
        SCOPED_TRACE(c.name);
        Pixels cpu(size_t(kTargetW) * kTargetH * 4, 0);
        // The target shows the map pixels from (-1, -2): a canvas need not
        // start at the map's origin.
        const CpuCanvas canvas{cpu.data(), kTargetW, kTargetH, -1, -2};
        CpuSink sink(picture.textures(), &canvas);
        for (const bool tinted : {false, true}) {
            PaintQuad q = c.quad;
            q.texture = picture.cpuId();
            if (tinted && c.refusal[0] == 0) std::copy(tint, tint + 4, q.colour);
            sink.beginLayer(c.moveX, c.moveY);
            sink.quad(q);
            sink.endLayer();
        }
        if (c.refusal[0] != 0) {
            EXPECT_EQ(sink.refusal().rfind(c.refusal, 0), 0u) << sink.refusal();
            EXPECT_EQ(cpu, Pixels(cpu.size(), 0)) << "a refused quad was drawn";
            continue;
        }
        EXPECT_EQ(sink.refusal(), "");
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(1, 2, 0);
        {
            quimbara::GlQuadSink glSink;
            for (const bool tinted : {false, true}) {
                PaintQuad q = c.quad;
                q.texture = picture.glName();
                if (tinted) std::copy(tint, tint + 4, q.colour);
                glSink.beginLayer(c.moveX, c.moveY);
                glSink.quad(q);
                glSink.endLayer();
            }
        }
        const Pixels drawn = gl.read();
        EXPECT_NE(drawn, Pixels(drawn.size(), 0)) << "nothing drawn";
        EXPECT_TRUE(drawn == cpu) << differences(drawn, cpu, kTargetW);
    }
}

// A picture that is not a PNG file may be decoded otherwise by the OpenGL
// face (SDL_image), so the CPU sink does not draw from it.
TEST(CpuSinkPlacement, RefusesPicturesThatAreNotPng) {
    TempFile ppm(std::string("P6\n2 1\n255\n") + std::string("\x10\x20\x30\x40\x50\x60", 6),
                 ".ppm");
    CpuTextures textures;
    TMXImage image;
    image.path = ppm.path();
    ASSERT_TRUE(textures.load(image));
    PaintQuad q = plainQuad(0, 0, 2, 1, 0, 0, 2, 1);
    q.texture = textures.texture(image);
    CpuSink check(textures, nullptr);
    check.quad(q);
    EXPECT_EQ(check.refusal(), "a picture that is not a PNG file");
}

}  // namespace
