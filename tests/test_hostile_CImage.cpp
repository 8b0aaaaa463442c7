// Image files a player or modder could hand the game that are broken, lie
// about their size or use unusual pixel formats. Each load ends in a clear
// result, and a refused file leaves the image that was loaded before intact.
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "CImage.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "ImageProbe.h"
#include "ProcStatus.h"
#include "hostile/Unprivileged.h"

using testgl::kClear;
using testgl::kGreen;
using testgl::kRed;
using testgl::loadLogged;
using testgl::Rgba;
using Lines = std::vector<std::string>;

namespace {

// The state a refused load must leave alone: the 64 x 64 image loaded before.
struct Snapshot {
    GLuint texture;
    int width, height;
    float xOffset, yOffset;
    bool operator==(const Snapshot& o) const {
        return texture == o.texture && width == o.width && height == o.height &&
               xOffset == o.xOffset && yOffset == o.yOffset;
    }
};

Snapshot snapshot(CImage& img) {
    return {img.getTexture(), img.getWidth(), img.getHeight(), img.getXOffset(), img.getYOffset()};
}

}  // namespace

class HostileImageTest : public GLTest {
protected:
    // Loads a good image first, so that every refusal can be checked to keep it.
    void loadGoodImage(CImage& img) {
        bool ok = false;
        loadLogged(img, "data/img/rgba64.png", &ok);
        ASSERT_TRUE(ok);
    }
};

TEST_F(HostileImageTest, RefusedFilesSayErrorLoadingAndKeepTheEarlierImage) {
    struct Case {
        const char* file;
        const char* what;
    };
    const Case cases[] = {
        {"data/hostile/no-such-file.png", "missing file"},
        {"data/hostile/directory.png", "a directory"},
        {"data/hostile/empty.png", "empty file"},
        {"data/hostile/text.png", "text, not an image"},
        {"data/hostile/truncated.png", "PNG cut in the middle"},
        {"data/hostile/bad_crc.png", "PNG header with a wrong checksum"},
        {"data/hostile/claims_zero.png", "PNG header claiming width 0"},
        {"data/hostile/claims_16000.png", "PNG header claiming 16000 x 16000"},
        {"data/hostile/claims_65535.png", "PNG header claiming 65535 x 65535"},
        {"data/hostile/claims_1000000.png", "PNG header claiming 1000000 x 1000000"},
        {"data/hostile/rle_claims_huge.tga", "RLE TGA of one byte claiming 12220 x 14084"},
        {"data/hostile/claims_huge.tga", "TGA header claiming 4000 x 60000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CImage img;
        loadGoodImage(img);
        const Snapshot before = snapshot(img);
        const long rssBefore = residentKiB();

        bool ok = true;
        const Lines lines = loadLogged(img, c.file, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(lines, Lines{std::string("Error loading ") + c.file});
        EXPECT_EQ(snapshot(img), before);
        // A header that claims gigabytes must not make the load touch them.
        if (rssBefore > 0) {
            EXPECT_LT(residentKiB() - rssBefore, 64 * 1024);
        }

        testgl::resetFrame();
        img.draw();
        EXPECT_FALSE(testgl::pixel(32, 32) == kClear) << "the earlier image no longer draws";
    }
}

TEST_F(HostileImageTest, UnreadableFileSaysErrorLoading) {
    const hostile::UnreadableCopy file(
        "data/img/rgba64.png", "data/hostile/unreadable-" + std::to_string(getpid()) + ".png");
    CImage img;
    loadGoodImage(img);
    const Snapshot before = snapshot(img);
    const hostile::Outcome outcome = hostile::runUnprivileged(file, [&] {
        bool ok = true;
        const Lines lines = loadLogged(img, file.path, &ok);
        return !ok && lines == Lines{"Error loading " + file.path} && snapshot(img) == before;
    });
    if (outcome == hostile::Outcome::NotApplicable)
        GTEST_SKIP() << "no unprivileged user can reach the test data here";
    EXPECT_EQ(outcome, hostile::Outcome::Passed)
        << "expected false, \"Error loading " << file.path << "\" and the earlier image";
}

// Pixel formats other than 8-bit RGB(A): SDL_image narrows 16-bit channels to
// 8 and hands palette and grey images over as one byte a pixel, which the
// loader expands to RGBA after its warning. Every one draws its real colours.
TEST_F(HostileImageTest, UnusualPixelFormatsLoadWithTheirColours) {
    struct Case {
        const char* file;
        const char* firstLine;  // after the file name, or the whole warning
        Rgba left, right;       // colour at (2, 2) and at (6, 2)
    };
    const std::string notTruecolor = " is not truecolor..  this will probably break";
    const Case cases[] = {
        {"data/hostile/rgba16.png", " has alpha", kRed, kGreen},
        {"data/hostile/interlaced.png", " has alpha", kRed, kGreen},
        {"data/hostile/grey_alpha.png", " has alpha", Rgba{76, 76, 76, 255},
         Rgba{150, 150, 150, 255}},
        {"data/hostile/grey16bit.png", "warning", Rgba{128, 128, 128, 255},
         Rgba{128, 128, 128, 255}},
        {"data/hostile/palette_1bit.png", "warning", kRed, kGreen},
        {"data/hostile/palette_trns.png", "warning", kRed, kClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testgl::resetFrame();
        CImage img;
        bool ok = false;
        const Lines lines = loadLogged(img, c.file, &ok);
        ASSERT_TRUE(ok);
        ASSERT_FALSE(lines.empty());
        const std::string expected = std::string(c.firstLine) == "warning"
                                         ? "Warning: " + std::string(c.file) + notTruecolor
                                         : c.file + std::string(c.firstLine);
        EXPECT_EQ(lines.at(0), expected);
        EXPECT_EQ(img.getWidth(), 8);
        EXPECT_EQ(img.getHeight(), 8);
        img.draw();
        EXPECT_EQ(testgl::pixel(2, 2), c.left);
        EXPECT_EQ(testgl::pixel(6, 2), c.right);
    }
}

// SDL_image's TGA reader hands back a surface of 8 x 0 pixels for a header
// that claims height 0: an image of no area, which frame sheets would divide by.
TEST_F(HostileImageTest, ImageOfNoAreaIsRefused) {
    CImage img;
    CaptureStdout out;
    EXPECT_FALSE(img.loadImage("data/hostile/zero_height.tga"));
    EXPECT_EQ(splitLines(out.stop()),
              std::vector<std::string>{"Error loading data/hostile/zero_height.tga"});
}

// A real image 40000 pixels tall: taller than any texture, so it is refused
// before it is converted or uploaded (OpenGL would reject it anyway).
TEST_F(HostileImageTest, SizeBeyondAnyTextureIsRefused) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_LT(largest, 40000);
    CImage img;
    CaptureStdout out;
    EXPECT_FALSE(img.loadImage("data/hostile/tall_40000.png"));
    EXPECT_EQ(splitLines(out.stop()),
              (std::vector<std::string>{
                  "Warning: data/hostile/tall_40000.png is 1 x 40000 pixels, larger than the "
                  "largest texture (" +
                      std::to_string(largest) + ")",
                  "Error loading data/hostile/tall_40000.png"}));
}
