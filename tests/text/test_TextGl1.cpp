// CTrueTypeFont on the OpenGL 1.1 face, in a real context (Mesa under
// Xvfb): the ink matches FreeType's own rendering, in the colour asked for,
// kerning and line breaks show on the screen, a batch draws the same
// pixels, and a second frame neither bakes nor uploads anything.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CTrueTypeFont.h"
#include "GLContext.h"
#include "TextFixtures.h"

namespace {

// One channel of the frame as grey.
std::vector<uint8_t> channel(int index) {
    std::vector<uint8_t> grey;
    for (const testgl::Rgba& p : testgl::frame())
        grey.push_back(index == 0 ? p.r : index == 1 ? p.g : index == 2 ? p.b : p.a);
    // An index other than 0, 1 or 2 gives the alpha channel.
    return grey;
}

class TextGl1 : public GLTest {
protected:
    // GLTest::SetUp comes first because the GL calls below need a current context. A font that
    // does not load ends SetUp, and the test body is skipped.
    void SetUp() override {
        GLTest::SetUp();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        ASSERT_TRUE(text.loadFont("DejaVu Sans", 20));
    }
    CTrueTypeFont text;
};

}  // namespace

TEST_F(TextGl1, InkMatchesFreeTypeInTheColourAsked) {
    const std::string line = "Quimbara, TrueType AVWA";
    text.setColor(1, 0, 0);
    text.draw(4, 30, line.c_str());
    const std::vector<uint8_t> red = channel(0);
    texttest::expectInkLikeFreeType(red, testgl::kWidth, testgl::kHeight, *text.font(), line, 4, 30);
    EXPECT_EQ(texttest::inkOf(channel(1), testgl::kWidth, testgl::kHeight).sum, 0u);
    EXPECT_EQ(texttest::inkOf(channel(2), testgl::kWidth, testgl::kHeight).sum, 0u);
    EXPECT_EQ(*std::max_element(red.begin(), red.end()), 255);
}

TEST_F(TextGl1, SecondFrameBakesAndUploadsNothing) {
    text.draw(0, 0, "frame one");
    const uint64_t bakes = text.atlas().bakes(), uploads = text.uploads();
    EXPECT_GT(uploads, 0u);
    testgl::resetFrame();
    text.draw(0, 0, "frame one");
    // The same text at another place must reuse what the first frame baked, so a glyph's position
    // may not count as part of what is cached.
    text.draw(0, 40, "frame one");
    EXPECT_EQ(text.atlas().bakes(), bakes);
    EXPECT_EQ(text.uploads(), uploads);
}

TEST_F(TextGl1, BatchDrawsTheSamePixels) {
    text.setColor(0.2f, 1, 0.6f, 0.8f);
    text.draw(7, 9, "Batched\nor not");
    const std::vector<testgl::Rgba> alone = testgl::frame();
    testgl::resetFrame();
    // Both drawings must blend alike to give equal pixels, so the blend function is set again
    // after the frame is reset.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    CImage::beginBatch();
    text.draw(7, 9, "Batched\nor not");
    // The batch is closed before the frame is read, since quads may wait in it until then.
    CImage::endBatch();
    EXPECT_TRUE(alone == testgl::frame());
}

TEST_F(TextGl1, KerningAndLineBreaksShow) {
    struct Case {
        const char* text;
        bool kerning;
    };
    std::vector<testgl::Box> boxes;
    // The order of the cases fixes the indices used below: 0 is kerned, 1 is plain, 2 has two
    // lines.
    for (const Case c : {Case{"AVAVAV", true}, Case{"AVAVAV", false}, Case{"AV\nAV", true}}) {
        testgl::resetFrame();
        text.setKerning(c.kerning);
        text.draw(10, 10, c.text);
        boxes.push_back(testgl::drawnBox());
    }
    const auto width = [](const testgl::Box& b) { return b.x1 - b.x0; };
    const auto height = [](const testgl::Box& b) { return b.y1 - b.y0; };
    EXPECT_LT(width(boxes[0]), width(boxes[1]) - 3);
    EXPECT_GT(height(boxes[2]), int(text.font()->lineHeight()) + height(boxes[0]) / 2);
    int w = 0, h = 0;
    text.measure("AV\nAV", w, h);
    // The height is rounded up once for the whole text, not once a line: a line height of 23.3
    // gives 46.6 and so 47, where rounding each line would give 48.
    EXPECT_EQ(h, int(std::ceil(text.font()->lineHeight() * 2)));
}
