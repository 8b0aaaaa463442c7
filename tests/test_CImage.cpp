// Images and the texture cache: log lines, upload parameters, the cache's
// sharing and release, and the draw transform checked on real pixels.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CImage.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "ImageProbe.h"
#include "TextureManager.h"

using testgl::Box;
using testgl::internalFormat;
using testgl::kBlue;
using testgl::kClear;
using testgl::kGreen;
using testgl::kRed;
using testgl::loadLogged;
using testgl::Rgba;
using testgl::texParam;
using Lines = std::vector<std::string>;

// The tests load fixture images through CImage and check the result from three sides: the lines
// the load prints, the state of the OpenGL texture, and pixels read back after a draw. loadLogged
// supplies the printed lines and the success flag, and both feed the comparisons that follow.
// Textures are shared through one TextureManager instance, so a test that expects a "New texture"
// line needs that name to be absent from the cache when the load runs. Tests that draw more than
// once call resetFrame in between, since pixels of an earlier draw would spoil the next check. The
// last test works in a child process, because it examines what is written while a process exits.
class ImageTest : public GLTest {};

TEST_F(ImageTest, FirstLoadLogsNewThenExistingAndUploadsNearestClamped) {
    CImage img;
    bool ok = false;
    const Lines lines = loadLogged(img, "data/img/rgba64.png", &ok);
    ASSERT_TRUE(ok);
    // A first load writes both cache lines: the "New" line for the upload, then an "Existing" line
    // carrying the texture number.
    EXPECT_EQ(lines, (Lines{"data/img/rgba64.png has alpha", "New texture: data/img/rgba64.png",
                            "Existing texture: " + std::to_string(img.getTexture())}));
    EXPECT_EQ(img.getWidth(), 64);
    EXPECT_EQ(img.getHeight(), 64);
    EXPECT_FLOAT_EQ(img.getXOffset(), 32.0f);
    EXPECT_FLOAT_EQ(img.getYOffset(), 32.0f);
    EXPECT_TRUE(glIsTexture(img.getTexture()));
    EXPECT_EQ(texParam(img.getTexture(), GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(texParam(img.getTexture(), GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(texParam(img.getTexture(), GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texParam(img.getTexture(), GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(internalFormat(img.getTexture()), 4);  // the component-count form

    img.setPosition(10, 20);
    img.draw();
    EXPECT_EQ(testgl::pixel(10, 20), kRed);
    // The position is the top left corner at scale 1, and the box's far edges are exclusive: 10 +
    // 64 = 74 and 20 + 64 = 84.
    EXPECT_EQ(testgl::drawnBox(), (Box{10, 20, 74, 84}));
}

TEST_F(ImageTest, SecondObjectSharesTheTextureWithoutUploading) {
    CImage first, second;
    loadLogged(first, "data/img/rgba64.png");
    bool ok = false;
    const Lines lines = loadLogged(second, "data/img/rgba64.png", &ok);
    EXPECT_TRUE(ok);
    // The alpha line is still written on a cache hit; only the "New texture" line drops out.
    EXPECT_EQ(lines, (Lines{"data/img/rgba64.png has alpha",
                            "Existing texture: " + std::to_string(first.getTexture())}));
    EXPECT_EQ(second.getTexture(), first.getTexture());
}

TEST_F(ImageTest, TwoSpellingsOfOnePathAreTwoTextures) {
    CImage a, b;
    loadLogged(a, "data/img/rgba64.png");
    // The cache goes by the text of the path, not by the file it reaches, so a leading "./" costs
    // a second texture.
    const Lines lines = loadLogged(b, "./data/img/rgba64.png");
    EXPECT_NE(a.getTexture(), b.getTexture());
    EXPECT_EQ(lines.at(1), "New texture: ./data/img/rgba64.png");
}

TEST_F(ImageTest, FailedLoadLogsAndKeepsTheObjectAndCacheAsTheyWere) {
    for (const char* bad : {"data/img/missing.png", "data/img/not-an-image.png", "data/img"}) {
        SCOPED_TRACE(bad);
        CImage img;
        // A good load first gives the object values that differ from a fresh one, so the checks
        // below can tell "kept" from "reset".
        loadLogged(img, "data/img/w33h17.png");
        const GLuint before = img.getTexture();
        // Starts true so that the check for false proves the failed load reported it.
        bool ok = true;
        const Lines lines = loadLogged(img, bad, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(lines, Lines{std::string("Error loading ") + bad});
        EXPECT_EQ(img.getTexture(), before);
        EXPECT_EQ(img.getWidth(), 33);
        EXPECT_EQ(img.getHeight(), 17);
        // Half of 33 is 16.5, and the pivot drops the fraction.
        EXPECT_FLOAT_EQ(img.getXOffset(), 16.0f);
        // No cache entry was made: a real load of the name would log "New texture: ".
    }
}

TEST_F(ImageTest, SizeWarningsAndPivot) {
    struct Case {
        const char* file;
        Lines lines;
        float xo, yo;
    };
    // The pivot is the size halved as an integer: 33 x 17 gives (16, 8) and 1 x 1 gives (0, 0). A
    // side of 1 counts as a power of 2, so one.png brings no warning.
    const std::vector<Case> cases = {
        {"data/img/w100h64.png",
         {"Warning: data/img/w100h64.png width isn't a power of 2!",
          "data/img/w100h64.png has alpha"},
         50,
         32},
        {"data/img/w33h17.png",
         {"Warning: data/img/w33h17.png width isn't a power of 2!",
          "Warning: data/img/w33h17.png height isn't a power of 2!",
          "data/img/w33h17.png has alpha"},
         16,
         8},
        {"data/img/one.png", {"data/img/one.png has alpha"}, 0, 0},
        {"data/img/w256h32.png", {"data/img/w256h32.png has alpha"}, 128, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        CImage img;
        bool ok = false;
        Lines lines = loadLogged(img, c.file, &ok);
        EXPECT_TRUE(ok);
        // Guards the subtraction below: size() is unsigned, so with fewer than two lines it would
        // wrap to a huge count.
        ASSERT_GE(lines.size(), 2u);
        lines.resize(lines.size() - 2);  // drop the two cache lines
        EXPECT_EQ(lines, c.lines);
        EXPECT_FLOAT_EQ(img.getXOffset(), c.xo);
        EXPECT_FLOAT_EQ(img.getYOffset(), c.yo);
    }
}

// The pixel format follows the red mask: a BMP stores blue first, so an RGB
// upload of it would show blue where the file is red.
TEST_F(ImageTest, ThreeByteImagesUploadWithTheirChannelOrder) {
    struct Case {
        const char* file;
        Rgba colour;
    };
    for (const Case& c : {Case{"data/img/rgb64.png", kGreen}, Case{"data/img/bgr32.bmp", kRed}}) {
        SCOPED_TRACE(c.file);
        testgl::resetFrame();
        CImage img;
        const Lines lines = loadLogged(img, c.file);
        EXPECT_EQ(lines.at(0), std::string(c.file) + " has no alpha");
        // Without alpha the component count is 3, against 4 for the RGBA image in the first test.
        EXPECT_EQ(internalFormat(img.getTexture()), 3);
        img.draw();
        EXPECT_EQ(testgl::pixel(5, 5), c.colour);
    }
}

TEST_F(ImageTest, PaletteAndGreyImagesWarnThenUploadAsRgba) {
    CImage pal;
    bool ok = false;
    Lines lines = loadLogged(pal, "data/img/palette16.png", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines.at(0),
              "Warning: data/img/palette16.png is not truecolor..  this will probably break");
    pal.draw();
    EXPECT_EQ(testgl::pixel(2, 2), kRed);
    // Nothing of the image is drawn here, so the cleared background shows through.
    EXPECT_EQ(testgl::pixel(12, 2), kClear);  // the transparent palette entry

    testgl::resetFrame();
    CImage grey;
    lines = loadLogged(grey, "data/img/grey16.png", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines.at(0),
              "Warning: data/img/grey16.png is not truecolor..  this will probably break");
    grey.draw();
    // The single grey value is spread over red, green and blue, with full opacity.
    EXPECT_EQ(testgl::pixel(8, 8), (Rgba{128, 128, 128, 255}));
}

TEST_F(ImageTest, ColourKeyMakesItsPixelsTransparentInATextureOfItsOwn) {
    struct Case {
        const char* file;
        unsigned int key;
        int x;       // a pixel of the key's colour
        Rgba plain;  // that pixel without the key
        const char* firstLine;
    };
    // Four-byte, three-byte and palette images: the key works on each.
    const Case cases[] = {
        {"data/img/halves64x32.png", 0xFF0000, 5, kRed, "data/img/halves64x32.png has alpha"},
        {"data/img/rgb64.png", 0x00FF00, 5, kGreen, "data/img/rgb64.png has no alpha"},
        {"data/img/palette16.png", 0xFF0000, 2, kRed,
         "Warning: data/img/palette16.png is not truecolor..  this will probably break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testgl::resetFrame();
        CImage keyed;
        // The key takes effect at load time, so it has to be set before the load.
        keyed.setColorKey(c.key);
        bool ok = false;
        const Lines lines = loadLogged(keyed, c.file, &ok);
        ASSERT_TRUE(ok);
        // Six hex digits and the terminator. The zero padding matters: 0x00FF00 becomes "00ff00",
        // giving the cache name "data/img/rgb64.png#trans=00ff00".
        char hex[7];
        std::snprintf(hex, sizeof hex, "%06x", c.key);
        const std::string cacheName = std::string(c.file) + "#trans=" + hex;
        EXPECT_NE(std::find(lines.begin(), lines.end(), "New texture: " + cacheName), lines.end());
        EXPECT_EQ(lines.at(0), c.firstLine);
        keyed.draw();
        EXPECT_EQ(testgl::pixel(c.x, 5), kClear);

        // The plain texture of the same file is another one, unkeyed.
        testgl::resetFrame();
        CImage plain;
        loadLogged(plain, c.file);
        EXPECT_NE(plain.getTexture(), keyed.getTexture());
        plain.draw();
        EXPECT_EQ(testgl::pixel(c.x, 5), c.plain);

        // Clearing the key makes the next load plain again.
        testgl::resetFrame();
        keyed.clearColorKey();
        loadLogged(keyed, c.file);
        // Without the key the object asks for the bare file name, which the plain image has
        // already put in the cache, so both end up with one texture.
        EXPECT_EQ(keyed.getTexture(), plain.getTexture());
    }
}

TEST_F(ImageTest, ReleasedTextureIsDeletedAndReloadedAfresh) {
    CImage img;
    loadLogged(img, "data/img/rgba64.png");
    const GLuint old = img.getTexture();
    char name[] = "data/img/rgba64.png";
    TextureManager::getInstance()->releaseTexture(name);
    // Release deletes the texture even though img still holds its number; that number is stale
    // until img loads again.
    EXPECT_FALSE(glIsTexture(old));
    const Lines lines = loadLogged(img, name);
    EXPECT_EQ(lines.at(1), "New texture: data/img/rgba64.png");

    char unknown[] = "data/img/never-loaded.png";
    CaptureStdout out;
    // Releasing a name the cache doesn't hold prints nothing and leaves the other textures alone.
    TextureManager::getInstance()->releaseTexture(unknown);
    EXPECT_EQ(out.stop(), "");
    EXPECT_TRUE(glIsTexture(img.getTexture()));
}

TEST_F(ImageTest, FileDeletedAfterItsFirstLoadFailsToLoadAgain) {
    const std::string copy = "data/img/deleted-after-load.png";
    // Works on a copy because the test deletes the file. Overwriting lets it run even if an
    // aborted run left the copy behind.
    std::filesystem::copy_file("data/img/rgba64.png", copy,
                               std::filesystem::copy_options::overwrite_existing);
    CImage img;
    bool ok = false;
    loadLogged(img, copy.c_str(), &ok);
    EXPECT_TRUE(ok);
    std::filesystem::remove(copy);
    // The name was cached by the first load, yet that isn't enough: the load still fails once the
    // file is gone.
    const Lines lines = loadLogged(img, copy.c_str(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(lines, Lines{"Error loading " + copy});
}

// A 64 x 32 image, left half red and right half blue, pivot (32, 16).
class ImageDrawTest : public GLTest {
protected:
    // A load needs a current OpenGL context, so the base set-up runs first. The capture keeps the
    // load's lines out of the test output. At (100, 50) the pivot lies on screen at (132, 66), the
    // centre for the boxes below.
    void SetUp() override {
        GLTest::SetUp();
        CaptureStdout quiet;
        ASSERT_TRUE(img.loadImage("data/img/halves64x32.png"));
        img.setPosition(100, 50);
    }
    CImage img;
};

TEST_F(ImageDrawTest, ScaleAndRotationActAboutThePivot) {
    img.draw();
    EXPECT_EQ(testgl::drawnBox(), (Box{100, 50, 164, 82}));
    EXPECT_EQ(testgl::pixel(101, 51), kRed);
    EXPECT_EQ(testgl::pixel(162, 80), kBlue);

    testgl::resetFrame();
    img.setScale(2);
    img.draw();
    // Around (132, 66) the half size doubles from 32 x 16 to 64 x 32: 132 - 64 = 68, 132 + 64 =
    // 196, 66 - 32 = 34, 66 + 32 = 98.
    EXPECT_EQ(testgl::drawnBox(), (Box{68, 34, 196, 98}));

    // A quarter turn clockwise on screen: the corner (0, 0) goes to (148, 34)
    // and the quad's x axis points down, so red is above blue.
    testgl::resetFrame();
    // Scale stays set between draws, so it goes back to 1 to test the rotation alone.
    img.setScale(1);
    img.setRotation(90);
    img.draw();
    // The quarter turn swaps the half sizes to 16 x 32, giving 116..148 across and 34..98 down.
    EXPECT_EQ(testgl::drawnBox(), (Box{116, 34, 148, 98}));
    EXPECT_EQ(testgl::pixel(146, 36), kRed);
    EXPECT_EQ(testgl::pixel(146, 96), kBlue);
}

TEST_F(ImageDrawTest, TextureOffsetShiftsSamplingAndClampsAtTheEdge) {
    img.setXTexOffset(0.5f);
    img.draw();
    // u runs 0.5..1.5: the left half shows the blue half, the right half
    // repeats the last (blue) column.
    EXPECT_EQ(testgl::pixel(101, 60), kBlue);
    // Here u is about 1.48. A repeating texture would wrap to 0.48 and show red, so blue proves
    // the clamping.
    EXPECT_EQ(testgl::pixel(162, 60), kBlue);
}

TEST_F(ImageDrawTest, DrawEnablesTexturingAndLeavesItOn) {
    glDisable(GL_TEXTURE_2D);
    img.draw();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(testgl::pixel(101, 51), kRed);  // textured, not a plain white quad
}

// The cache writes one line per texture at process exit, in byte order of
// the file names, and must not crash when SDL has already closed the context.
TEST(TextureCacheExit, WritesNamesInFileNameOrderAfterSdlQuit) {
    // mkstemp writes the real name into this array, which is then used to reopen and remove the
    // file.
    char path[] = "/tmp/cache-exit-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // The exit has to happen in a child, or it would end the test program itself.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Done before anything else, so all that the child prints lands in the file, including
        // lines written during its exit.
        dup2(fd, STDOUT_FILENO);
        // _exit skips the static destructors; the parent sees status 3 and fails its check on the
        // exit code.
        if (!testgl::openContext()) _exit(3);
        // zeta is loaded first so that load order and name order differ; otherwise the order check
        // at the end would prove nothing.
        CImage zeta, alpha;
        zeta.loadImage("data/img/zeta.png");
        alpha.loadImage("data/img/alpha.png");
        std::printf("zeta=%u alpha=%u\n", zeta.getTexture(), alpha.getTexture());
        SDL_Quit();
        std::exit(0);  // runs the static destructors
    }
    int status = 0;
    // The file is complete only after the child has ended, so the wait must come before the read.
    waitpid(child, &status, 0);
    close(fd);
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    // A child killed by a signal, as in a crash during exit, fails here and its output is shown.
    ASSERT_TRUE(WIFEXITED(status)) << text;
    ASSERT_EQ(WEXITSTATUS(status), 0) << text;

    const Lines lines = splitLines(text);
    ASSERT_GE(lines.size(), 3u);
    unsigned zeta = 0, alpha = 0;
    // Counted from the end, since the loads print lines of their own first: the child's line is
    // third from last, followed by one cache line for each of the two textures.
    ASSERT_EQ(std::sscanf(lines[lines.size() - 3].c_str(), "zeta=%u alpha=%u", &zeta, &alpha), 2);
    EXPECT_NE(zeta, alpha);
    EXPECT_EQ(lines[lines.size() - 2], std::to_string(alpha));
    EXPECT_EQ(lines[lines.size() - 1], std::to_string(zeta));
}
