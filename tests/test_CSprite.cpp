// Sprites: frame stepping and ranges, time-driven animation and motion, and
// the bounding-box test.
#include <string>
#include <vector>

#include "CSprite.h"
#include "CaptureStdout.h"
#include "GLContext.h"

using testgl::Box;

namespace {

// Six 16 x 16 frames of data/img/sheet4x2.png.
bool loadSix(CSprite& s) {
    CaptureStdout quiet;
    return s.loadSprite("data/img/sheet4x2.png", 16, 16, 0, 0, 0, 0, 4, 2, 6);
}

// Takes the step as a member pointer so that frameForward and frameBack share one loop. The result
// leaves out the starting frame, and the sprite stays on the last one, which the next call
// continues from.
std::vector<int> framesAfterEachCall(CSprite& s, void (CSprite::*step)(), int calls) {
    std::vector<int> frames;
    for (int i = 0; i < calls; ++i) {
        (s.*step)();
        frames.push_back(s.getCurrentFrame());
    }
    return frames;
}

}  // namespace

class SpriteTest : public GLTest {
protected:
    // The base SetUp goes first because loading a sprite needs the GL side ready. A failed ASSERT
    // here keeps the test body from running.
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(loadSix(s));
    }
    CSprite s;
};

TEST_F(SpriteTest, LoadResetsMotionAndAnimation) {
    CSprite t;
    ASSERT_TRUE(loadSix(t));
    t.setXspeed(5);
    t.setYspeed(7);
    t.setCurrentFrame(3);
    ASSERT_TRUE(t.setFrameRange(2, 4));
    ASSERT_TRUE(loadSix(t));
    EXPECT_EQ(t.getXspeed(), 0);
    EXPECT_EQ(t.getYspeed(), 0);
    EXPECT_EQ(t.getCurrentFrame(), 0);
    EXPECT_EQ(t.getTotalFrames(), 6);
    // Seven steps pass frame 5 and wrap to 0, which shows that the range 2..4 is gone and the full
    // 0..5 is back.
    EXPECT_EQ(framesAfterEachCall(t, &CSprite::frameForward, 7),
              (std::vector<int>{1, 2, 3, 4, 5, 0, 1}));

    // A failed load keeps everything of the sprite.
    t.setXspeed(9);
    CaptureStdout quiet;
    EXPECT_FALSE(t.loadSprite("data/img/missing.png", 16, 16, 0, 0, 0, 0, 4, 2, 6));
    EXPECT_EQ(t.getXspeed(), 9);
    EXPECT_EQ(t.getCurrentFrame(), 1);
}

TEST_F(SpriteTest, StepsWrapAtTheEndsOfTheRange) {
    EXPECT_EQ(framesAfterEachCall(s, &CSprite::frameBack, 2), (std::vector<int>{5, 4}));
    ASSERT_TRUE(s.setFrameRange(2, 4));
    // Starts at the end of the range, so the first step forward wraps to 2. The four steps end on
    // 2, from where the first step back wraps to 4.
    s.setCurrentFrame(4);
    EXPECT_EQ(framesAfterEachCall(s, &CSprite::frameForward, 4), (std::vector<int>{2, 3, 4, 2}));
    EXPECT_EQ(framesAfterEachCall(s, &CSprite::frameBack, 2), (std::vector<int>{4, 3}));
    // With a range of one frame, both directions wrap onto that frame.
    ASSERT_TRUE(s.setFrameRange(3, 3));
    EXPECT_EQ(framesAfterEachCall(s, &CSprite::frameForward, 2), (std::vector<int>{3, 3}));
    EXPECT_EQ(framesAfterEachCall(s, &CSprite::frameBack, 2), (std::vector<int>{3, 3}));
}

TEST_F(SpriteTest, FrameRangeAndCurrentFrameChecks) {
    struct Case {
        int first, last;
        bool accepted;
    };
    for (const Case& c : {Case{2, 1, false}, Case{-1, 3, false}, Case{0, 6, false},
                          Case{1, 5, true}, Case{4, 4, true}}) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        CSprite t;
        ASSERT_TRUE(loadSix(t));
        // Leaves the sprite on the last frame of 0..2: if the new range is refused, the next step
        // forward wraps to 0, and if it is accepted, the step goes on to 3.
        ASSERT_TRUE(t.setFrameRange(0, 2));
        t.setCurrentFrame(2);
        EXPECT_EQ(t.setFrameRange(c.first, c.last), c.accepted);
        EXPECT_EQ(t.getCurrentFrame(), 2);  // never moved into the range
        t.frameForward();
        // A step forward compares with the last frame only. With 4..4 accepted, the sprite goes
        // from 2 to 3, still below the range, and does not jump to 4.
        const int expected = c.accepted ? (2 + 1 > c.last ? c.first : 3) : 0;
        EXPECT_EQ(t.getCurrentFrame(), expected);
    }

    for (int bad : {-1, 6, 1000}) {
        // Starts from 3 so that a bad number shows as a reset to 0 and not as a call that was
        // ignored.
        s.setCurrentFrame(3);
        s.setCurrentFrame(bad);
        EXPECT_EQ(s.getCurrentFrame(), 0);
        // At rate 0 the update adds nothing and only derives the frame from curFrameD again; a
        // stale 3 there would come back.
        s.setAnimRate(0);
        s.update(10);  // curFrameD was reset with it
        EXPECT_EQ(s.getCurrentFrame(), 0);
    }
}

TEST_F(SpriteTest, UpdateMovesAndAnimatesByElapsedTime) {
    s.setAnimRate(15);
    // 15 frames a second for 0.1 s is 1.5, cut down to frame 1. The half is kept, so the second
    // update reaches 3.0.
    s.update(100);  // 1.5 frames
    EXPECT_EQ(s.getCurrentFrame(), 1);
    s.update(100);
    EXPECT_EQ(s.getCurrentFrame(), 3);

    s.setXspeed(100);
    s.setYspeed(-50);
    s.setPosition(10, 10);
    // Speeds are per second: 100 x 0.016 = 1.6 across and -50 x 0.016 = -0.8 down. The animation
    // gains 15 x 0.016 = 0.24 frames.
    s.update(16);
    EXPECT_FLOAT_EQ(s.getX(), 11.6f);
    EXPECT_FLOAT_EQ(s.getY(), 9.2f);

    // frameForward is undone by the next update; setCurrentFrame is not.
    EXPECT_EQ(s.getCurrentFrame(), 3);  // 3.24 frames
    // Steps the whole frame number but leaves curFrameD at 3.24, so even an update of 0 ms returns
    // to 3.
    s.frameForward();
    EXPECT_EQ(s.getCurrentFrame(), 4);
    s.update(0);
    EXPECT_EQ(s.getCurrentFrame(), 3);
    s.setCurrentFrame(1);
    s.update(0);
    EXPECT_EQ(s.getCurrentFrame(), 1);
}

TEST_F(SpriteTest, OvershootRestartsAtTheFirstFrameWithoutModularWrap) {
    s.setAnimRate(15);
    s.setCurrentFrame(4);
    s.update(100.0 / 3);  // 4.5
    EXPECT_EQ(s.getCurrentFrame(), 4);
    s.update(200);  // 7.5 is past 5: exactly frame 0, not 1.5
    EXPECT_EQ(s.getCurrentFrame(), 0);
    s.update(60);  // 0.9: a modular wrap would have left 2.4
    EXPECT_EQ(s.getCurrentFrame(), 0);
    // Adds 0.1005 to the 0.9 left over. Frame 1 appears only if the overshoot restarted at exactly
    // 0; the small excess over 1 leaves room for rounding.
    s.update(6.7);  // 1.0005
    EXPECT_EQ(s.getCurrentFrame(), 1);

    ASSERT_TRUE(s.setFrameRange(2, 3));
    // About 1.5e10 frames, more than an int can hold, so the comparison with the last frame has to
    // be made before any conversion to int.
    s.update(1e12);  // an enormous step still lands on the range's first frame
    EXPECT_EQ(s.getCurrentFrame(), 2);

    // Reaching the last frame itself does not wrap.
    s.setCurrentFrame(2);
    // Exactly one frame's time takes 2 to 3; only a position above the last frame restarts the
    // range.
    s.update(1000.0 / 15);
    EXPECT_EQ(s.getCurrentFrame(), 3);
}

TEST_F(SpriteTest, NegativeRateMeansNoAnimation) {
    s.setAnimRate(-5);
    s.setXspeed(1000);
    // Half a second at -5 would be 2.5 frames backwards; the frame stays put while the motion
    // still covers 1000 x 0.5 = 500.
    s.update(500);
    EXPECT_EQ(s.getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(s.getX(), 500);
}

TEST_F(SpriteTest, DrawShowsTheCurrentFrame) {
    s.setPosition(30, 40);
    s.setCurrentFrame(2);
    s.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{30, 40, 46, 56}));
    EXPECT_EQ(testgl::pixel(40, 50), (testgl::Rgba{0, 0, 255, 255}));
}

// With an empty frame list, stepping either way, updating and drawing must all be harmless,
// whatever frame number results.
TEST_F(SpriteTest, SpriteWithoutFramesNeverDrawsAMissingFrame) {
    CSprite t;
    CaptureStdout quiet;
    EXPECT_FALSE(t.loadSprite("data/img/missing.png", 16, 16, 0, 0, 0, 0, 4, 2, 6));
    quiet.stop();
    for (int i = 0; i < 3; ++i) {
        t.frameForward();
        t.draw();
    }
    t.frameBack();
    t.setAnimRate(15);
    t.update(1000);
    t.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{0, 0, 0, 0}));
}

TEST_F(SpriteTest, CountBeyondTheGridNeverStepsToAMissingFrame) {
    CSprite t;
    CaptureStdout quiet;
    // The 2 x 1 grid has two cells, so the sprite has to take its range from the capped count and
    // not from the 6 passed in.
    ASSERT_TRUE(t.loadSprite("data/img/sheet4x2.png", 16, 16, 0, 0, 0, 0, 2, 1, 6));
    EXPECT_EQ(t.getTotalFrames(), 2);
    EXPECT_EQ(framesAfterEachCall(t, &CSprite::frameForward, 3), (std::vector<int>{1, 0, 1}));
}

TEST_F(SpriteTest, BoundingBoxesCollideWhenTheyOverlapOrTouch) {
    struct Case {
        const char* what;
        // Position of the other sprite. 116 = 100 + 16 puts the edges exactly together, which
        // counts as a collision; 116.5 leaves half a pixel between them.
        float ox, oy;
        bool collide;
    };
    // Both sprites are 16 x 16; this one sits at (100, 100).
    const std::vector<Case> cases = {
        {"overlap", 108, 108, true},        {"touch right edge", 116, 100, true},
        {"touch left edge", 84, 100, true}, {"touch bottom corner", 116, 116, true},
        {"gap right", 116.5f, 100, false},  {"gap left", 83.5f, 100, false},
        {"gap below", 100, 116.5f, false},  {"gap above", 100, 83.5f, false},
    };
    CSprite other;
    ASSERT_TRUE(loadSix(other));
    s.setPosition(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        other.setPosition(c.ox, c.oy);
        // Undoes the scale and rotation that the previous case left on the shared sprite.
        other.setScale(1);
        other.setRotation(0);
        // Asked from both sides, because the answer must not depend on which sprite makes the
        // call.
        EXPECT_EQ(s.bboxCollision(&other), c.collide);
        EXPECT_EQ(other.bboxCollision(&s), c.collide);
        // Scale and rotation play no part.
        other.setScale(3);
        // A box scaled to 48 x 48 would close the half-pixel gaps, so the gap cases would fail if
        // scale counted.
        other.setRotation(45);
        EXPECT_EQ(s.bboxCollision(&other), c.collide);
    }
}
