// Sprite batches: every drawing class drawn inside a batch against the same
// draws made immediately, compared on the whole window's pixels; what a
// batch defers and what it leaves behind in the OpenGL state.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CFont.h"
#include "CImage.h"
#include "CMultiImage.h"
#include "CSprite.h"
#include "CTilesMap.h"
#include "CaptureStdout.h"
#include "GLContext.h"

using testgl::Rgba;

namespace {

using Picture = std::vector<uint8_t>;

// Bytes in one row: four channels a pixel and no padding between rows.
constexpr int kStride = testgl::kWidth * 4;

// The whole back buffer, rows from the bottom as OpenGL reads them.
Picture readPicture() {
    Picture rgba(static_cast<size_t>(kStride) * testgl::kHeight);
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows must come without padding, since kStride counts none.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, testgl::kWidth, testgl::kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Packs a pixel into one integer, red in the top byte, so that one comparison covers all four
// channels: opaque red gives 0xFF0000FF. Here y counts from the bottom row. The range is not
// checked, so callers keep x and y inside the window.
uint32_t at(const Picture& p, int x, int y) {
    const uint8_t* c = &p[static_cast<size_t>(y) * kStride + static_cast<size_t>(x) * 4];
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}

// A pixel on an edge of the picture: its 3 x 3 neighbourhood (inside the
// window) is not all one colour.
bool onEdge(const Picture& p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= testgl::kWidth || ny >= testgl::kHeight) continue;
            if (at(p, nx, ny) != at(p, x, y)) return true;
        }
    return false;
}

// Counts the pixels with any channel other than zero, taking a cleared pixel to be zero in all
// four. Opaque black therefore counts as drawn.
int countDrawn(const Picture& p) {
    int drawn = 0;
    for (int y = 0; y < testgl::kHeight; ++y)
        for (int x = 0; x < testgl::kWidth; ++x) drawn += at(p, x, y) != 0;
    return drawn;
}

struct Difference {
    int pixels = 0;    // differing pixels
    int offEdges = 0;  // of them, those inside a uniform area of the reference
};

// Edges are looked for in the reference only, so swapping the arguments can change offEdges,
// though not pixels. A stray dot in a plain area of the reference counts in both fields; one
// beside a reference edge counts in pixels alone.
Difference compare(const Picture& reference, const Picture& other) {
    Difference d;
    for (int y = 0; y < testgl::kHeight; ++y)
        for (int x = 0; x < testgl::kWidth; ++x) {
            if (at(reference, x, y) == at(other, x, y)) continue;
            ++d.pixels;
            d.offEdges += !onEdge(reference, x, y);
        }
    return d;
}

// One object of every drawing class, freshly loaded.
struct Drawables {
    CImage halves, rgba;
    CMultiImage frames;
    CSprite sprite;
    CFont font;
    CTilesMap tiles;

    // Stops at the first file that fails, leaving the later objects unloaded. What the loaders
    // print is captured meanwhile, to keep it out of the test's output.
    bool load() {
        CaptureStdout quiet;
        return halves.loadImage("data/img/halves64x32.png") &&
               rgba.loadImage("data/img/rgba64.png") &&
               frames.loadMultiImage("data/img/sheet4x2.png", 16, 16, 0, 0, 0, 0, 4, 2, 8) &&
               sprite.loadSprite("data/img/sheet4x2.png", 16, 16, 0, 0, 0, 0, 4, 2, 8) &&
               font.loadFont("data/img/font_cells8x8.png", 128, 128) &&
               tiles.loadTileMap("data/img/tiles_sheet32x16.png", 32, 16, 0, 0, 0, 0, 4, 2, 8) &&
               tiles.loadMap("data/maps/text_2x2.txt");
    }
};

using Draw = std::function<void(Drawables&)>;

// The frame `draw` makes with fresh objects, immediately or inside a batch.
Picture picture(const Draw& draw, bool batched) {
    // The draws change the objects' position, scale and mirroring, so each picture starts from
    // newly loaded ones; otherwise the second run would inherit the settings of the first. EXPECT
    // stands here because ASSERT can only be used in a function returning void.
    Drawables d;
    EXPECT_TRUE(d.load());
    testgl::resetFrame();
    if (batched) CImage::beginBatch();
    draw(d);
    // This must come before the read: quads still waiting would be missing from the picture.
    if (batched) CImage::endBatch();
    return readPicture();
}

class BatchTest : public GLTest {
protected:
    void SetUp() override {
        // The base class sets up first, before any image is loaded. If the load then fails, the
        // ASSERT makes GoogleTest skip the test body.
        GLTest::SetUp();
        ASSERT_TRUE(d.load());
    }
    Drawables d;
};

}  // namespace

TEST_F(BatchTest, BatchedPicturesMatchImmediateOnes) {
    struct Case {
        const char* name;
        Draw draw;
        bool edgesMayDiffer;  // rotated quads round apart at their edges
    };
    const std::vector<Case> cases = {
        {"plain image",
         [](Drawables& d) {
             d.halves.setPosition(10, 20);
             d.halves.draw();
         },
         false},
        {"scaled up and down about the pivot",
         [](Drawables& d) {
             d.halves.setPosition(60, 60);
             d.halves.setScale(2);
             d.halves.draw();
             d.halves.setPosition(10, 150);
             d.halves.setScale(0.5f);
             d.halves.draw();
         },
         false},
        {"mirrored frames",
         [](Drawables& d) {
             d.frames.setMirror(true);
             // Steps of 20 pixels keep the 16-pixel frames apart, the last one at x = 140.
             for (int k = 0; k < 8; ++k) {
                 d.frames.setPosition(float(20 * k), 30);
                 d.frames.drawFrame(k);
             }
         },
         false},
        {"texture offset",
         [](Drawables& d) {
             d.halves.setPosition(30, 30);
             d.halves.setXTexOffset(0.25f);
             d.halves.setYTexOffset(0.5f);
             d.halves.draw();
         },
         false},
        {"rotated by 30 and 90 degrees",
         [](Drawables& d) {
             d.halves.setPosition(40, 40);
             d.halves.setRotation(30);
             d.halves.draw();
             d.halves.setPosition(140, 140);
             d.halves.setRotation(90);
             d.halves.draw();
         },
         true},
        {"colour per quad, translucent over opaque",
         [](Drawables& d) {
             // The colour changes again before the batch ends, so a batch has to remember it for
             // each quad. The second image is blended over the first, which also makes their order
             // visible.
             glColor4f(1, 0.5f, 0.25f, 1);
             d.rgba.setPosition(10, 10);
             d.rgba.draw();
             glColor4f(0, 1, 0.5f, 0.5f);
             d.rgba.setPosition(40, 40);
             d.rgba.draw();
         },
         false},
        {"coloured and scaled font text with alignments",
         [](Drawables& d) {
             d.font.setColor(1, 0.5f, 0, 1);
             d.font.draw(128, 100, "Batch 42", CFont::CFONT_HCENTER | CFont::CFONT_VCENTER);
             d.font.setColor(0.2f, 0.4f, 1, 0.6f);
             d.font.setScale(2);
             d.font.draw(250, 200, "right", CFont::CFONT_RIGHT | CFont::CFONT_TOP);
             glColor4f(0, 1, 0, 1);  // the caller's colour between the strings
             d.halves.setPosition(0, 180);
             d.halves.draw();
         },
         false},
        {"matrix changed between draws",
         [](Drawables& d) {
             glPushMatrix();
             // Frame 3 lands at (30, 70), twice as wide. The matrix is popped before the batch
             // ends, so the quad has to keep the transform in force when it was drawn. Frame 5 is
             // then drawn at (0, 0) without it.
             glTranslatef(30, 70, 0);
             glScalef(2, 1, 1);
             d.frames.setPosition(0, 0);
             d.frames.drawFrame(3);
             glPopMatrix();
             d.frames.drawFrame(5);
         },
         false},
        {"texture changes keep the drawing order",
         [](Drawables& d) {
             // Even k draws rgba and odd k draws halves, each shifted by (15, 10) so that
             // neighbours overlap. Gathering the quads by texture would change which image lies on
             // top.
             for (int k = 0; k < 6; ++k) {
                 CImage& image = k % 2 ? d.halves : d.rgba;
                 image.setPosition(float(15 * k), float(10 * k));
                 image.draw();
             }
         },
         false},
        {"more quads than the arrays hold keep the drawing order",
         [](Drawables& d) {
             // Going 300 quads past the capacity makes the batch empty its arrays while it is
             // still open. Quad 1234, for example, goes to (68, 60) with frame 2. Neighbours are 2
             // pixels apart and differ in colour, so a lost or misplaced quad shows.
             for (int k = 0; k < CImage::kBatchQuads + 300; ++k) {
                 glColor4f(float(k % 5) / 4, float(k % 3) / 2, float(k % 7) / 6, 1);
                 d.sprite.setPosition(float(k % 100 * 2), float(k / 100 * 5 % 240));
                 d.sprite.setCurrentFrame(k % 8);
                 d.sprite.draw();
             }
         },
         false},
        {"text tile map",
         [](Drawables& d) {
             d.tiles.setPosition(12, 34);
             d.tiles.draw();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture immediate = picture(c.draw, false);
        // Two empty pictures would compare as equal, so a case that draws nothing must fail here.
        ASSERT_GT(countDrawn(immediate), 0);
        const Picture batched = picture(c.draw, true);
        const Difference diff = compare(immediate, batched);
        // Rotated corners may round to other pixels, so there only the differences inside plain
        // areas count. The remaining cases must match in each pixel.
        if (c.edgesMayDiffer) {
            EXPECT_EQ(diff.offEdges, 0) << diff.pixels << " pixels differ";
        } else {
            EXPECT_EQ(diff.pixels, 0) << diff.offEdges << " of them off the edges";
        }
    }
}

TEST_F(BatchTest, QuadsWaitForTheFlushAndTheBatchStaysOpen) {
    CImage::beginBatch();
    d.halves.setPosition(0, 0);
    d.halves.draw();
    // The quad is only stored so far, so its place in the window is still clear.
    EXPECT_EQ(testgl::pixel(5, 5), (Rgba{0, 0, 0, 0}));
    CImage::flushBatch();
    EXPECT_EQ(testgl::pixel(5, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(CImage::inBatch());
    CImage::beginBatch();  // a second begin changes nothing
    // The second quad goes to x = 100, clear of the first one, so the pixel at (105, 5) tells
    // about this quad alone.
    d.halves.setPosition(100, 0);
    d.halves.draw();
    EXPECT_EQ(testgl::pixel(105, 5), (Rgba{0, 0, 0, 0}));
    CImage::endBatch();
    EXPECT_FALSE(CImage::inBatch());
    EXPECT_EQ(testgl::pixel(105, 5), (Rgba{255, 0, 0, 255}));

    // After the batch, drawing is immediate again.
    d.halves.setPosition(0, 100);
    d.halves.draw();
    EXPECT_EQ(testgl::pixel(5, 105), (Rgba{255, 0, 0, 255}));
}

TEST_F(BatchTest, FlushAndEndWithoutABatchAreHarmless) {
    // No batch has been begun here. Both calls must leave no OpenGL error and draw nothing, which
    // drawnBox reports as a box of zeros.
    CImage::endBatch();
    CImage::flushBatch();
    EXPECT_FALSE(CImage::inBatch());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(testgl::drawnBox(), (testgl::Box{0, 0, 0, 0}));
}

// The flush draws with client arrays, a colour array and a matrix of its
// own; the caller's state is as it was afterwards, whatever it was.
TEST_F(BatchTest, FlushLeavesTheCallersStateAsItFoundIt) {
    // The vertex array is tried both off and on, since a flush that simply switched it off at the
    // end would pass with the first setting alone.
    for (const bool arraysOn : {false, true}) {
        SCOPED_TRACE(arraysOn ? "caller's arrays enabled" : "caller's arrays disabled");
        testgl::resetFrame();
        // Only the address matters: the check below asks whether the vertex pointer leads back to
        // this array.
        const GLfloat callerVertices[2] = {0, 0};
        glVertexPointer(2, GL_FLOAT, 0, callerVertices);
        if (arraysOn) glEnableClientState(GL_VERTEX_ARRAY);
        glDisable(GL_TEXTURE_2D);
        glTranslatef(3, 4, 0);
        // These fractions are exact in binary, so the colour can be compared below without a
        // tolerance.
        glColor4f(0.25f, 0.5f, 0.75f, 1);

        CImage::beginBatch();
        d.halves.draw();
        CImage::endBatch();

        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GLfloat colour[4], matrix[16];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4),
                  (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1}));
        glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
        // OpenGL keeps matrices by column, so elements 12 and 13 hold the x and y of the
        // translation made above.
        EXPECT_EQ(matrix[12], 3);
        EXPECT_EQ(matrix[13], 4);
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
        EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), arraysOn ? GL_TRUE : GL_FALSE);
        // The test did not enable these two arrays, so a flush that uses them has to switch them
        // off again.
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
        GLvoid* pointer = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
        EXPECT_EQ(pointer, static_cast<const GLvoid*>(callerVertices));
        // Like an immediate draw, the batch leaves texturing on.
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
        // Undoes the setting made for this round. Left on, it would carry over to later drawing
        // with a pointer to a local array that is gone.
        glDisableClientState(GL_VERTEX_ARRAY);
    }
}
