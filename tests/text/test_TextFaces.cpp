// Gl3Text (an OpenGL 3.3 core context on EGL, no display) and SdlText
// (SDL2's software renderer), the same cases for both: ink against
// FreeType's own rendering in the colour asked for, a second frame that
// neither bakes nor uploads, kerning and line breaks on the screen, and a
// view that moves the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BackendTargets.h"
#include "Gl3Text.h"
#include "SdlText.h"
#include "TextFixtures.h"
#include "text/FontLibrary.h"

using namespace quimbara;

namespace {

constexpr int kWidth = 320, kHeight = 160;

// One face behind the same calls: draw, read the frame back, what the
// drawer has baked and uploaded.
struct Face {
    std::function<void()> clear;
    std::function<void(const Font&, float, float, const std::string&, uint32_t, const TextOptions&)> draw;
    std::function<void(int, int)> view;
    std::function<testtargets::Pixels()> read;
    std::function<uint64_t()> bakes, uploads;
};

// Takes every fourth byte from index on, so index 2 of two RGBA pixels gives bytes 2 and 6. The
// result has one value per pixel, in the frame's own order.
std::vector<uint8_t> channel(const testtargets::Pixels& rgba, int index) {
    std::vector<uint8_t> grey;
    for (size_t i = index; i < rgba.size(); i += 4) grey.push_back(rgba[i]);
    return grey;
}


class TextFaces : public ::testing::TestWithParam<const char*> {
protected:
    // A failed ASSERT ends SetUp, and GoogleTest then skips the test body, so the tests may use
    // font and face unchecked. TearDown still runs, and resetting a drawer that was not made does
    // nothing.
    void SetUp() override {
        font = library.font({"DejaVu Sans", 18, false, false});
        ASSERT_TRUE(font);
        if (std::string(GetParam()) == "gl3") {
            ASSERT_TRUE(gl.open(kWidth, kHeight)) << "no OpenGL 3.3 context";
            glText = std::make_unique<Gl3Text>();
            ASSERT_TRUE(glText->ready()) << glText->problem();
            // The lambdas are matched to Face's fields by position. They hold this and look up the
            // drawer at each call, so a Face is usable only while the fixture and its drawer live.
            face = {[this] { gl.clear(); },
                    [this](const Font& f, float x, float y, const std::string& s, uint32_t c,
                           const TextOptions& o) { glText->draw(f, x, y, s, c, o); },
                    [this](int x, int y) { glText->setView(x, y); }, [this] { return gl.read(); },
                    [this] { return glText->atlas().bakes(); }, [this] { return glText->uploads(); }};
        } else {
            ASSERT_TRUE(sdl.open(kWidth, kHeight)) << SDL_GetError();
            sdlText = std::make_unique<SdlText>(sdl.renderer());
            face = {[this] { sdl.clear(); },
                    [this](const Font& f, float x, float y, const std::string& s, uint32_t c,
                           const TextOptions& o) { sdlText->draw(f, x, y, s, c, o); },
                    [this](int x, int y) { sdlText->setView(x, y); }, [this] { return sdl.read(); },
                    [this] { return sdlText->atlas().bakes(); }, [this] { return sdlText->uploads(); }};
        }
        face.clear();
    }
    void TearDown() override {
        glText.reset();
        sdlText.reset();
    }

    FontLibrary library;
    std::shared_ptr<Font> font;
    testtargets::GlTarget gl;
    testtargets::SdlTarget sdl;
    std::unique_ptr<Gl3Text> glText;
    std::unique_ptr<SdlText> sdlText;
    Face face;
};

}  // namespace

// The colour reads as alpha, red, green, blue from the top byte, so 0xFF0000FF is opaque blue: ink
// belongs in channel 2 and none in 0 and 1.
TEST_P(TextFaces, InkMatchesFreeTypeInTheColourAsked) {
    const std::string line = "Quimbara, TrueType AVWA";
    face.draw(*font, 5, 33, line, 0xFF0000FF, {});
    const testtargets::Pixels frame = face.read();
    const std::vector<uint8_t> blue = channel(frame, 2);
    texttest::expectInkLikeFreeType(blue, kWidth, kHeight, *font, line, 5, 33);
    EXPECT_EQ(texttest::inkOf(channel(frame, 0), kWidth, kHeight).sum, 0u);
    EXPECT_EQ(texttest::inkOf(channel(frame, 1), kWidth, kHeight).sum, 0u);
    EXPECT_EQ(*std::max_element(blue.begin(), blue.end()), 255);
    EXPECT_EQ(channel(frame, 3), blue);
}

TEST_P(TextFaces, SecondFrameBakesAndUploadsNothing) {
    face.draw(*font, 0, 0, "frame one", 0xFFFFFFFF, {});
    const uint64_t bakes = face.bakes(), uploads = face.uploads();
    // Without this check, a drawer that never counted an upload would pass the comparison below.
    EXPECT_GT(uploads, 0u);
    const testtargets::Pixels first = face.read();
    face.clear();
    face.draw(*font, 0, 0, "frame one", 0xFFFFFFFF, {});
    EXPECT_EQ(face.bakes(), bakes);
    EXPECT_EQ(face.uploads(), uploads);
    EXPECT_EQ(face.read(), first);
}

TEST_P(TextFaces, KerningLineBreaksAndTheView) {
    // Clears the frame and sets the view on each call, so the shift of 30 in one case cannot leak
    // into another.
    const auto box = [&](const char* text, bool kerning, int viewX) {
        face.clear();
        face.view(viewX, 0);
        TextOptions options;
        options.kerning = kerning;
        face.draw(*font, 40, 20, text, 0xFFFFFFFF, options);
        return texttest::inkOf(channel(face.read(), 3), kWidth, kHeight);
    };
    const texttest::Ink kerned = box("AVAVAV", true, 0), plain = box("AVAVAV", false, 0);
    const texttest::Ink twoLines = box("AV\nAV", true, 0), moved = box("AVAVAV", true, 30);
    // Each AV pair closes up when kerned. The 3 pixels rule out a difference made by rounding
    // alone: with a plain width of 70, the kerned one may be 66 at most.
    EXPECT_LT(kerned.x1 - kerned.x0, plain.x1 - plain.x0 - 3);
    // With a line height of 21 and ink 14 high, two lines must span more than 21 + 7 = 28 pixels;
    // a line break that was ignored would leave about 14.
    EXPECT_GT(twoLines.y1 - twoLines.y0, int(font->lineHeight()) + (kerned.y1 - kerned.y0) / 2);
    // The text starts at 40, so a view of 30 leaves it near 10, still wholly on the screen; that
    // is why the ink's sum must not change.
    EXPECT_EQ(moved.x0, kerned.x0 - 30);
    EXPECT_EQ(moved.sum, kerned.sum);
}

INSTANTIATE_TEST_SUITE_P(Faces, TextFaces, ::testing::Values("gl3", "sdl2"));
