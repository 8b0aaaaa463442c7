// What a load takes from the texture cache and what it refuses: a name the
// cache holds is not decoded again (its lines stay those of a decode), and
// no load succeeds without a current OpenGL context.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CImage.h"
#include "GLContext.h"
#include "ImageProbe.h"
#include "TempFile.h"
#include "TextureManager.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using testgl::loadLogged;

namespace {

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A copy of a fixture image that a test may change on disk.
struct ImageCopy : TempFile {
    explicit ImageCopy(const std::string& fixture) : TempFile(fileBytes(fixture), ".png") {}
    void replaceWith(const std::string& fixture) const {
        fs::copy_file(fixture, path(), fs::copy_options::overwrite_existing);
    }
};

Lines withoutLine(Lines lines, const std::string& line) {
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    return lines;
}

}  // namespace

class CachedLoadTest : public GLTest {};

// Each file is loaded, replaced on disk by an image of another size and
// format, and loaded again: the second load writes the lines of the first
// but for "New texture:", and keeps the first size, so the file was not
// decoded again. Once released, the name is decoded afresh.
TEST_F(CachedLoadTest, ACachedNameIsNotDecodedAgainAndWritesTheSameLines) {
    struct Case {
        const char* fixture;
        bool keyed;
    };
    const Case cases[] = {
        {"data/img/rgba64.png", false},     // has alpha
        {"data/img/rgb64.png", false},      // has no alpha
        {"data/img/w33h17.png", false},     // both power-of-two warnings
        {"data/img/palette16.png", false},  // not truecolor
        {"data/img/halves64x32.png", true},
    };
    const char* const replacement = "data/img/w100h64.png";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const ImageCopy copy(c.fixture);
        const std::string& file = copy.path();
        CImage first, second;
        if (c.keyed) {
            first.setColorKey(0xFF0000);
            second.setColorKey(0xFF0000);
        }
        bool ok = false;
        const Lines firstLines = loadLogged(first, file, &ok);
        ASSERT_TRUE(ok);
        const std::string cacheName = c.keyed ? file + "#trans=ff0000" : file;
        copy.replaceWith(replacement);

        const Lines secondLines = loadLogged(second, file, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(secondLines, withoutLine(firstLines, "New texture: " + cacheName));
        EXPECT_EQ(second.getTexture(), first.getTexture());
        EXPECT_EQ(second.getWidth(), first.getWidth());
        EXPECT_EQ(second.getHeight(), first.getHeight());
        EXPECT_EQ(second.getXOffset(), first.getXOffset());

        std::string name = cacheName;
        TextureManager::getInstance()->releaseTexture(&name[0]);
        CImage fresh;
        if (c.keyed) fresh.setColorKey(0xFF0000);
        loadLogged(fresh, file, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(fresh.getWidth(), 100);
        EXPECT_EQ(fresh.getHeight(), 64);
    }
}

TEST_F(CachedLoadTest, ACachedNameWhoseFileIsGoneFailsAndKeepsTheObject) {
    const ImageCopy copy("data/img/w33h17.png");
    const std::string& file = copy.path();
    CImage image;
    bool ok = false;
    loadLogged(image, file, &ok);
    ASSERT_TRUE(ok);
    const GLuint texture = image.getTexture();
    fs::remove(file);

    EXPECT_EQ(loadLogged(image, file, &ok), Lines{"Error loading " + file});
    EXPECT_FALSE(ok);
    EXPECT_EQ(image.getTexture(), texture);
    EXPECT_EQ(image.getWidth(), 33);
}

// The context check comes before the cache: without a context even a cached
// name is refused. The test closes any window itself, so it does not depend
// on what ran before it; its file is its own, so no other test meets the
// texture names of the context it closes.
TEST(ImageWithoutContext, LoadsFailNamingTheReasonUntilAWindowIsOpen) {
    if (SDL_GetVideoSurface() != nullptr) SDL_Quit();
    ASSERT_EQ(glGetString(GL_VERSION), nullptr);
    const ImageCopy copy("data/img/rgba64.png");
    const std::string& file = copy.path();
    const Lines refused{"Error loading " + file + ": no OpenGL context"};

    CImage image;
    bool ok = true;
    EXPECT_EQ(loadLogged(image, file, &ok), refused);
    EXPECT_FALSE(ok);
    EXPECT_EQ(image.getTexture(), 0u);
    EXPECT_EQ(image.getWidth(), 0);

    // The refused load made no cache entry: the first real load is new.
    ASSERT_TRUE(testgl::openContext());
    const Lines lines = loadLogged(image, file, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "New texture: " + file), lines.end());

    SDL_Quit();
    CImage other;
    EXPECT_EQ(loadLogged(other, file, &ok), refused);
    EXPECT_FALSE(ok);
    EXPECT_EQ(other.getWidth(), 0);
}
