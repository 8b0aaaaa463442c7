// Frame sheets: frame rectangles computed at load, the geometry checks and
// their effect on an earlier load, and frames drawn on real pixels.
#include <climits>
#include <fstream>
#include <string>
#include <vector>

#include "CMultiImage.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "ProcStatus.h"

using testgl::Box;
using testgl::Rgba;
using Lines = std::vector<std::string>;

namespace {

// Opens up the protected frame list, frame count and texture name of CMultiImage, so the tests can
// compare stored values as well as drawn pixels. It adds no state of its own.
struct ProbeSheet : CMultiImage {
    const std::vector<TexRect>& rects() const { return uvs; }
    int total() const { return totalFrames; }
    GLuint tex() const { return texture; }
};

// The fields stand in the order of loadMultiImage's arguments after the file name, and the tests
// fill them by position. {128, 128, 0, 0, 0, 4, 4, 4, 6} means 128 x 128 frames without gaps,
// starting at (0, 4), in 4 columns and 4 rows, of which 6 frames are wanted.
struct Geometry {
    int w, h, hSpace, vSpace, xIni, yIni, column, row, total;
};

// Loads with standard output captured, so a test can compare what was printed. The captured lines
// replace the contents of *lines; with a null pointer they are dropped.
bool load(ProbeSheet& s, const char* file, const Geometry& g, Lines* lines = nullptr) {
    CaptureStdout out;
    const bool ok = s.loadMultiImage(file, g.w, g.h, g.hSpace, g.vSpace, g.xIni, g.yIni, g.column,
                                     g.row, g.total);
    const Lines logged = splitLines(out.stop());
    if (lines) *lines = logged;
    return ok;
}

// Frame colours of data/img/sheet4x2.png (scripts/make_test_images.py).
const Rgba kFrameColour[] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
const Rgba kWhite{255, 255, 255, 255};
// Covers the 64 x 32 sheet exactly: 4 x 16 across and 2 x 16 down. All 8 cells become frames,
// though kFrameColour lists colours for the first six only.
const Geometry kSheet4x2{16, 16, 0, 0, 0, 0, 4, 2, 8};

}  // namespace

class MultiImageTest : public GLTest {};

TEST_F(MultiImageTest, DemoGridOnA512Sheet) {
    ProbeSheet s;
    Lines lines;
    // The top margin of 4 gives v1 = 4 / 512 = 0.0078125 and v2 = 132 / 512 = 0.2578125. Frame 4
    // is the first of the second row, so it starts at the v where frame 0 ends.
    ASSERT_TRUE(load(s, "data/img/sheet512.png", {128, 128, 0, 0, 0, 4, 4, 4, 6}, &lines));
    EXPECT_EQ(lines.back(), "CMultiImage::load: total frames = 6");
    const std::vector<TexRect> expected = {
        {0.0f, 0.0078125f, 0.25f, 0.2578125f}, {0.25f, 0.0078125f, 0.5f, 0.2578125f},
        {0.5f, 0.0078125f, 0.75f, 0.2578125f}, {0.75f, 0.0078125f, 1.0f, 0.2578125f},
        {0.0f, 0.2578125f, 0.25f, 0.5078125f}, {0.25f, 0.2578125f, 0.5f, 0.5078125f}};
    ASSERT_EQ(s.rects().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        // Exact comparison works here because every expected coordinate is a multiple of 1/128,
        // which a float holds without rounding.
        EXPECT_EQ(s.rects()[k].u1, expected[k].u1);
        EXPECT_EQ(s.rects()[k].v1, expected[k].v1);
        EXPECT_EQ(s.rects()[k].u2, expected[k].u2);
        EXPECT_EQ(s.rects()[k].v2, expected[k].v2);
    }
    EXPECT_EQ(s.getWidth(), 128);
    EXPECT_EQ(s.getHeight(), 128);
    EXPECT_FLOAT_EQ(s.getXOffset(), 64);
    EXPECT_FLOAT_EQ(s.getYOffset(), 64);
    EXPECT_EQ(s.isMirror(), 0);
}

TEST_F(MultiImageTest, SpacingMarginAndCountPlaceEachFrame) {
    // 64 x 32 sheet; 10 x 6 frames with gaps of 3 and 2 from (1, 2).
    ProbeSheet s;
    // The 3 x 4 grid has 12 cells, of which 5 are asked for.
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", {10, 6, 3, 2, 1, 2, 3, 4, 5}));
    ASSERT_EQ(s.rects().size(), 5u);  // total stops the walk before the grid ends
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The step from frame to frame is size plus gap: 10 + 3 = 13 across, 6 + 2 = 8 down. Frame
        // 4 is column 1 of row 1, so left = 14 and top = 10.
        const float left = 1 + (k % 3) * 13, top = 2 + (k / 3) * 8;
        EXPECT_FLOAT_EQ(s.rects()[k].u1, left / 64);
        EXPECT_FLOAT_EQ(s.rects()[k].v1, top / 32);
        EXPECT_FLOAT_EQ(s.rects()[k].u2, (left + 10) / 64);
        EXPECT_FLOAT_EQ(s.rects()[k].v2, (top + 6) / 32);
    }
    EXPECT_FLOAT_EQ(s.getXOffset(), 5);
    EXPECT_FLOAT_EQ(s.getYOffset(), 3);

    // A grid reaching past the sheet is accepted, with coordinates above 1;
    // a frame 33 wide has its pivot at 16.
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", {33, 20, 0, 0, 0, 0, 3, 2, 6}));
    // Frame 2 is the third column and ends at 3 x 33 = 99; frame 5 is in the second row and ends
    // at 2 x 20 = 40.
    EXPECT_FLOAT_EQ(s.rects()[2].u2, 99.0f / 64);
    EXPECT_FLOAT_EQ(s.rects()[5].v2, 40.0f / 32);
    EXPECT_FLOAT_EQ(s.getXOffset(), 16);
}

TEST_F(MultiImageTest, RefusedGeometryKeepsTheEarlierFrames) {
    struct Case {
        const char* what;
        Geometry g;
        // The spacing limit is inclusive: a gap as large as the sheet's side (64 or 32) still
        // loads, one pixel more does not.
        bool accepted;
    };
    // The sheet is 64 x 32.
    const std::vector<Case> cases = {
        {"hSpace -1", {16, 16, -1, 0, 0, 0, 4, 2, 8}, false},
        {"vSpace -1", {16, 16, 0, -1, 0, 0, 4, 2, 8}, false},
        {"hSpace = sheet width", {16, 16, 64, 0, 0, 0, 1, 1, 1}, true},
        {"hSpace > sheet width", {16, 16, 65, 0, 0, 0, 1, 1, 1}, false},
        {"vSpace = sheet height", {16, 16, 0, 32, 0, 0, 1, 1, 1}, true},
        {"vSpace > sheet height", {16, 16, 0, 33, 0, 0, 1, 1, 1}, false},
        {"xIni -1", {16, 16, 0, 0, -1, 0, 4, 2, 8}, false},
        {"yIni -1", {16, 16, 0, 0, 0, -1, 4, 2, 8}, false},
        {"column 0", {16, 16, 0, 0, 0, 0, 0, 2, 8}, false},
        {"row 0", {16, 16, 0, 0, 0, 0, 4, 0, 8}, false},
        {"total 0", {16, 16, 0, 0, 0, 0, 4, 2, 0}, false},
        {"frame width 0", {0, 16, 0, 0, 0, 0, 4, 2, 8}, false},
        {"frame height -16", {16, -16, 0, 0, 0, 0, 4, 2, 8}, false},
        {"frame width INT_MIN", {INT_MIN, 16, 0, 0, 0, 0, 4, 2, 8}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeSheet s;
        // Two 8 x 8 frames and a set mirror flag differ from what the cases ask for, so anything a
        // refused load overwrote would show.
        ASSERT_TRUE(load(s, "data/img/sheet4x2.png", {8, 8, 0, 0, 0, 0, 2, 1, 2}));
        s.setMirror(true);
        // What loading the picture alone prints (a cache hit by now).
        CImage plain;
        CaptureStdout plainOut;
        ASSERT_TRUE(plain.loadImage("data/img/sheet4x2.png"));
        const Lines imageLines = splitLines(plainOut.stop());
        Lines lines;
        EXPECT_EQ(load(s, "data/img/sheet4x2.png", c.g, &lines), c.accepted);
        // Accepted cases stop here, since the checks below describe the state after a refusal.
        if (c.accepted) continue;
        // Only the picture's lines: refused geometry prints nothing of its
        // own. The old frames and flag remain, the image is the sheet.
        EXPECT_EQ(lines, imageLines);
        EXPECT_EQ(s.rects().size(), 2u);
        EXPECT_FLOAT_EQ(s.rects()[1].u1, 8.0f / 64);
        EXPECT_NE(s.isMirror(), 0);
        // The size is the whole picture's, neither the earlier 8 x 8 nor the refused frame size:
        // the image itself has been loaded again by the time the geometry is turned down.
        EXPECT_EQ(s.getWidth(), 64);
        EXPECT_EQ(s.getHeight(), 32);
        EXPECT_EQ(s.total(), c.g.total == 0 ? 0 : 2);
    }
}

// Unlike refused geometry, a picture that cannot be loaded leaves the object's size and texture as
// they were, along with its frames.
TEST_F(MultiImageTest, FailedImageLoadChangesNothing) {
    ProbeSheet s;
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", kSheet4x2));
    const GLuint tex = s.tex();
    Lines lines;
    EXPECT_FALSE(load(s, "data/img/missing.png", kSheet4x2, &lines));
    EXPECT_EQ(lines, Lines{"Error loading data/img/missing.png"});
    EXPECT_EQ(s.tex(), tex);
    EXPECT_EQ(s.getWidth(), 16);
    EXPECT_EQ(s.rects().size(), 8u);
}

TEST_F(MultiImageTest, CountBeyondTheGridIsCappedToTheGrid) {
    ProbeSheet s;
    Lines lines;
    // A 2 x 2 grid has 4 cells, so the 9 frames asked for become 4, and the printed line gives the
    // capped number.
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", {16, 16, 0, 0, 0, 0, 2, 2, 9}, &lines));
    EXPECT_EQ(s.rects().size(), 4u);
    EXPECT_EQ(s.total(), 4);
    EXPECT_EQ(lines.back(), "CMultiImage::load: total frames = 4");
}

TEST_F(MultiImageTest, ReloadReplacesTheFramesOfTheOldSheet) {
    ProbeSheet s;
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", kSheet4x2));
    ASSERT_TRUE(load(s, "data/img/sheet512.png", {128, 128, 0, 0, 0, 4, 4, 4, 6}));
    ASSERT_EQ(s.rects().size(), 6u);
    EXPECT_FLOAT_EQ(s.rects()[1].u1, 0.25f);
    // This is the coordinate that tells the sheets apart: frame 1 starts at u = 0.25 in both (16 /
    // 64 and 128 / 512), while the old sheet had v1 = 0 for frame 0.
    EXPECT_FLOAT_EQ(s.rects()[0].v1, 0.0078125f);
}

TEST_F(MultiImageTest, DrawFrameShowsThatFrameAtThePosition) {
    ProbeSheet s;
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", kSheet4x2));
    // Stops at 6 because kFrameColour has no entry for the last two cells.
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        testgl::resetFrame();
        // The position shifts with k, so a frame drawn at a stale position fails the box check.
        // For k = 3 the box runs from 53 to 69.
        s.setPosition(50 + k, 60);
        s.drawFrame(k);
        EXPECT_EQ(testgl::drawnBox(), (Box{50 + k, 60, 66 + k, 76}));
        EXPECT_EQ(testgl::pixel(51 + k, 61), kWhite);  // stripe on the left edge
        EXPECT_EQ(testgl::pixel(60 + k, 68), kFrameColour[k]);
    }
}

TEST_F(MultiImageTest, MirrorFlipsInPlaceAndTexOffsetShiftsSampling) {
    ProbeSheet s;
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", kSheet4x2));
    s.setPosition(50, 60);
    s.setMirror(true);
    s.drawFrame(1);
    EXPECT_EQ(testgl::drawnBox(), (Box{50, 60, 66, 76}));
    // x = 64 is 14 pixels into the frame, which mirrored samples column 1, inside the stripe.
    EXPECT_EQ(testgl::pixel(64, 61), kWhite);  // the stripe moved to the right edge
    EXPECT_EQ(testgl::pixel(52, 61), kFrameColour[1]);

    // A quarter of the sheet's width further right: frame 0 samples frame 1.
    testgl::resetFrame();
    // The mirror flag outlasts a draw, so it has to be cleared before the shift is tested alone.
    // The offset is in texture units: 0.25 x 64 = 16 pixels, one frame width.
    s.setMirror(false);
    s.setXTexOffset(0.25f);
    s.drawFrame(0);
    EXPECT_EQ(testgl::pixel(60, 68), kFrameColour[1]);
    EXPECT_EQ(testgl::pixel(51, 61), kWhite);
}

TEST_F(MultiImageTest, FramesOutsideTheListDrawNothing) {
    ProbeSheet empty;
    empty.drawFrame(0);
    ProbeSheet s;
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", {16, 16, 0, 0, 0, 0, 4, 2, 3}));
    // 3 is the first index past the list although the grid has 8 cells; 8 is past the grid as
    // well.
    for (int frame : {-1, 3, 8, 1 << 30}) s.drawFrame(frame);
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
}

// 65536 x 65536 one-pixel cells, all asked for: 2^31 - 1 rectangles would
// take 32 GiB. The load is refused with a line, and the old frames stay.
TEST_F(MultiImageTest, GridOfBillionsOfFramesIsRefused) {
    ProbeSheet s;
    ASSERT_TRUE(load(s, "data/img/sheet4x2.png", kSheet4x2));
    const long before = vmPeakKiB();
    Lines lines;
    EXPECT_FALSE(
        load(s, "data/img/sheet4x2.png", {1, 1, 0, 0, 0, 0, 65536, 65536, INT_MAX}, &lines));
    // The memory check is skipped when no peak could be read.
    if (before > 0) {
        // The limit is 1 GiB, given in KiB, far below the 32 GiB the rectangles would need.
        EXPECT_LT(vmPeakKiB() - before, 1024L * 1024);
    }
    // The grid has 2^32 cells, more than an int holds, so the smaller requested count, INT_MAX, is
    // the one reported.
    EXPECT_EQ(lines.back(),
              "Warning: data/img/sheet4x2.png would be cut into 2147483647 frames, more than "
              "4194304; not cut");
    EXPECT_EQ(s.rects().size(), 8u);
    EXPECT_EQ(s.total(), 8);
}
