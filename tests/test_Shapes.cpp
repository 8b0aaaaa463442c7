// Debug shapes on real pixels: where filled and outlined shapes land, their
// colour and alpha, the OpenGL state they leave, their place above a sprite
// batch's quads, and TMXLoader::drawObjectShapes outlining a map's objects.
#include <cstdlib>
#include <string>
#include <vector>

#include "CImage.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "Shapes.h"
#include "TMXLoader.h"
#include "TempFile.h"
#include "TestMaps.h"

using quimbara::Shapes;
using testgl::Box;
using testgl::Rgba;

namespace {

// Draws debug shapes into an OpenGL frame and reads the pixels back to check them. A test draws
// through Shapes or TMXLoader, then samples single pixels, the box of everything drawn, or a copy
// of the whole frame. Colours go in as 0xAARRGGBB and come back as separate red, green, blue and
// alpha values. Drawing accumulates in one shared frame, so a test that draws unrelated shapes
// resets it between them.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
const Rgba kRedPixel{255, 0, 0, 255}, kClear{0, 0, 0, 0};

// Whether a pixel within one pixel of (x, y) is drawn: lines along whole
// coordinates may fall on either side.
bool drawnNear(const std::vector<Rgba>& frame, int x, int y) {
    // Frames are stored row by row. There is no bounds check, so (x, y) must lie at least one
    // pixel inside the frame: x = 0 would read the end of the row above.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (!(frame[size_t(y + dy) * testgl::kWidth + size_t(x + dx)] == kClear)) return true;
    return false;
}

}  // namespace

class ShapesTest : public GLTest {};

TEST_F(ShapesTest, ShapesCoverTheirPixels) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture and spell out their own
        // coordinates.
        void (*draw)();
        Box box;
        int insideX, insideY;  // a pixel the shape covers
    };
    // Boxes are left, top, right, bottom, with the last two exclusive: 10 + 20 gives 30, and pixel
    // 29 is the last one covered. The line ends at 50.5, yet pixel 50 stays clear, as OpenGL
    // leaves out a line's final pixel.
    const Case cases[] = {
        {"filled rectangle",
         [] { Shapes::fillRect(10, 10, 20, 20, kRed); },
         {10, 10, 30, 30},
         29,
         29},
        {"outlined rectangle",
         [] { Shapes::outlineRect(40, 40, 20, 10, kRed); },
         {40, 40, 60, 50},
         59,
         49},
        {"line through pixel centres",
         [] { Shapes::line(10.5f, 100.5f, 50.5f, 100.5f, kRed); },
         {10, 100, 50, 101},
         49,
         100},
        // Pixels whose centres lie on the long side are left out.
        {"filled triangle",
         [] {
             // The long side is x + y = 240. Pixel (139, 100) has its centre at (139.5, 100.5),
             // exactly on it, so the box ends at 139 rather than 140.
             Shapes::fillPolygon({{100, 100}, {140, 100}, {100, 140}}, kRed);
         },
         {100, 100, 139, 139},
         101,
         101},
        {"filled ellipse",
         [] { Shapes::fillEllipse(200, 60, 30, 10, kRed); },
         {170, 50, 230, 70},
         200,
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the box would also take in the shapes of earlier cases.
        testgl::resetFrame();
        c.draw();
        EXPECT_EQ(testgl::drawnBox(), c.box);
        EXPECT_EQ(testgl::pixel(c.insideX, c.insideY), kRedPixel);
    }
}

TEST_F(ShapesTest, OutlinesLeaveTheirInsideClear) {
    Shapes::outlineRect(40, 40, 20, 10, kRed);
    // The outline stays within the rectangle's own pixels: the far sides are at 40 + 20 - 1 = 59
    // and 40 + 10 - 1 = 49.
    const int sides[][2] = {{50, 40}, {50, 49}, {40, 45}, {59, 45}};
    for (const auto& p : sides)
        EXPECT_EQ(testgl::pixel(p[0], p[1]), kRedPixel) << p[0] << "," << p[1];
    EXPECT_EQ(testgl::pixel(50, 45), kClear);

    testgl::resetFrame();
    Shapes::outlineEllipse(128, 128, 40, 20, kRed);
    const std::vector<Rgba> frame = testgl::frame();
    EXPECT_TRUE(drawnNear(frame, 168, 128) && drawnNear(frame, 128, 108));
    EXPECT_EQ(testgl::pixel(128, 128), kClear);
    testgl::resetFrame();
    // Half coordinates run through pixel centres, so exact pixels can be tested without drawnNear.
    Shapes::outlinePolygon({{20.5f, 20.5f}, {60.5f, 20.5f}, {40.5f, 60.5f}}, kRed);
    EXPECT_EQ(testgl::pixel(40, 20), kRedPixel);
    EXPECT_EQ(testgl::pixel(40, 30), kClear);
    testgl::resetFrame();
    // A closing line from the last point to the first would run along x = y, through (40, 40).
    Shapes::polyline({{20.5f, 20.5f}, {60.5f, 20.5f}, {60.5f, 60.5f}}, kRed);
    EXPECT_EQ(testgl::pixel(60, 40), kRedPixel);
    EXPECT_EQ(testgl::pixel(40, 40), kClear) << "an open line is not closed";
}

TEST_F(ShapesTest, ColourAndAlphaBlendAsTheWindowBlends) {
    Shapes::fillRect(0, 0, 10, 10, 0xFF123456u);
    EXPECT_EQ(testgl::pixel(5, 5), (Rgba{0x12, 0x34, 0x56, 255}));
    Shapes::fillRect(0, 0, 10, 10, 0x80FFFFFFu);  // half white over it
    const Rgba mixed = testgl::pixel(5, 5);
    // Alpha 0x80 is 128/255, slightly over half: red comes to about 137 where the integer average
    // gives 136, hence the tolerance of 1.
    EXPECT_NEAR(mixed.r, (0x12 + 255) / 2, 1);
    EXPECT_NEAR(mixed.b, (0x56 + 255) / 2, 1);
}

TEST_F(ShapesTest, TheCallersStateIsLeftAsItWas) {
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    // These fractions are exact in binary, so the colour can be compared for equality afterwards.
    glColor4f(0.25f, 0.5f, 0.75f, 1);
    // Over the clear frame this reads as red 128 when blended, but 255 when not.
    Shapes::fillRect(0, 0, 10, 10, 0x80FF0000u);
    Shapes::outlineEllipse(50, 50, 10, 10, kGreen);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(std::vector<GLfloat>(colour, colour + 4),
              (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1}));
    // Blended though blending was off: the shape's alpha counts.
    EXPECT_NEAR(testgl::pixel(5, 5).r, 128, 1);
}

// Inside a batch, the quads collected before a shape are drawn first.
TEST_F(ShapesTest, AShapeDrawnInABatchLandsOnTheQuadsBeforeIt) {
    CImage picture;
    CaptureStdout out;
    ASSERT_TRUE(picture.loadImage("data/img/rgb64.png"));
    out.stop();
    picture.setPosition(0, 0);
    CImage::beginBatch();
    picture.draw();
    // Were the picture's quad still waiting at endBatch, it would be drawn over this square and
    // hide the red at (10, 10).
    Shapes::fillRect(8, 8, 16, 16, kRed);
    CImage::endBatch();
    EXPECT_EQ(testgl::pixel(10, 10), kRedPixel);
    EXPECT_FALSE(testgl::pixel(40, 40) == kClear) << "the picture is drawn too";
}

TEST_F(ShapesTest, ObjectShapesAreOutlinedWhereTheEditorShowsThem) {
    TestMap text;
    text.layers = {
        "<objectgroup name=\"debug\">"
        "<object id=\"1\" x=\"20\" y=\"20\" width=\"100\" height=\"60\"/>"
        "<object id=\"2\" x=\"150\" y=\"20\" width=\"60\" height=\"40\"><ellipse/></object>"
        "<object id=\"3\" x=\"20\" y=\"150\"><polyline points=\"0,0 80,0 80,60\"/></object>"
        "<object id=\"4\" x=\"200\" y=\"200\"><point/></object>"
        "</objectgroup>"};
    const TempFile file(text.text(), ".tmx");
    TMXLoader map;
    CaptureStdout out;
    ASSERT_TRUE(map.loadMap(file.name()));
    out.stop();
    map.drawObjectShapes("debug", kGreen);
    const std::vector<Rgba> frame = testgl::frame();
    const int outlined[][2] = {
        {70, 20},   {120, 50},  {70, 80},  {20, 50},  // the rectangle's sides
        {150, 40},  {210, 40},  {180, 20},            // the ellipse's left, right and top
        {60, 150},  {100, 180},                       // the polyline
        {197, 200}, {200, 203},                       // the point's cross
    };
    for (const auto& p : outlined) EXPECT_TRUE(drawnNear(frame, p[0], p[1])) << p[0] << "," << p[1];
    // Centres of the rectangle and the ellipse; the midpoint of the line that would close the
    // polyline, from (100, 210) to (20, 150); and a spot just below the ellipse's top, which a
    // thick outline would reach.
    const int clear[][2] = {{70, 50}, {180, 40}, {60, 180}, {180, 22}};
    for (const auto& p : clear) EXPECT_FALSE(drawnNear(frame, p[0], p[1])) << p[0] << "," << p[1];
    map.drawObjectShapes("no such group", kGreen);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
