// The image files the maps read without SDL: sizes from the headers, and
// RGBA pixels with palettes, grey and RGB pictures expanded and a
// transparent colour made alpha 0. Fixtures by scripts/make_test_images.py.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ImageFile.h"
#include "TempFile.h"

namespace {

const std::string kImages = "data/img/";

struct Expected {
    const char* file;
    int width, height;
    // The pixel at (x, y) after decoding with `trans`.
    int x, y;
    std::optional<uint32_t> trans;
    uint8_t rgba[4];
};

TEST(ImageFileTest, MeasuresAndDecodesEveryKindOfPicture) {
    const Expected cases[] = {
        {"rgba64.png", 64, 64, 5, 5, std::nullopt, {255, 0, 0, 255}},
        {"rgb64.png", 64, 64, 63, 63, std::nullopt, {0, 255, 0, 255}},
        {"bgr32.bmp", 32, 32, 0, 31, std::nullopt, {255, 0, 0, 255}},
        {"halves64x32.png", 64, 32, 48, 16, std::nullopt, {0, 0, 255, 255}},
        {"palette16.png", 16, 16, 2, 2, std::nullopt, {255, 0, 0, 255}},
        {"palette16.png", 16, 16, 12, 2, std::nullopt, {0, 0, 0, 0}},
        {"grey16.png", 16, 16, 7, 7, std::nullopt, {128, 128, 128, 255}},
        {"w33h17.png", 33, 17, 32, 16, std::nullopt, {0, 0, 255, 255}},
        // The transparent colour clears only the pixels of that colour.
        {"halves64x32.png", 64, 32, 16, 16, 0xFF0000u, {255, 0, 0, 0}},
        {"halves64x32.png", 64, 32, 48, 16, 0xFF0000u, {0, 0, 255, 255}},
        {"rgb64.png", 64, 64, 1, 1, 0x00FF00u, {0, 255, 0, 0}},
    };
    for (const Expected& c : cases) {
        const std::string path = kImages + c.file;
        int width = 0, height = 0;
        ASSERT_TRUE(quimbara::readImageSize(path, width, height)) << c.file;
        EXPECT_EQ(width, c.width) << c.file;
        EXPECT_EQ(height, c.height) << c.file;
        quimbara::ImagePixels pixels;
        ASSERT_TRUE(quimbara::decodeImage(path, c.trans, pixels)) << c.file;
        ASSERT_EQ(pixels.width, c.width);
        ASSERT_EQ(pixels.height, c.height);
        ASSERT_EQ(pixels.rgba.size(), size_t(c.width) * c.height * 4);
        const uint8_t* p = &pixels.rgba[(size_t(c.y) * c.width + c.x) * 4];
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(int(p[k]), int(c.rgba[k])) << c.file << " channel " << k;
    }
}

// Files that are no picture, or whose pixels cannot be had, are refused and
// leave nothing behind.
TEST(ImageFileTest, RefusesWhatIsNoPicture) {
    const TempFile empty("", ".png");
    const TempFile text("hello, this is text", ".png");
    // The signature and the start of a header chunk, cut short.
    const TempFile truncated(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0", 18), ".png");
    const std::string paths[] = {kImages + "not-an-image.png", kImages + "no-such-file.png",
                                 empty.path(), text.path(), truncated.path()};
    for (const std::string& path : paths) {
        int width = -1, height = -1;
        EXPECT_FALSE(quimbara::readImageSize(path, width, height)) << path;
        EXPECT_EQ(width, -1) << path;
        quimbara::ImagePixels pixels;
        pixels.width = 7;
        EXPECT_FALSE(quimbara::decodeImage(path, std::nullopt, pixels)) << path;
        EXPECT_TRUE(pixels.rgba.empty()) << path;
        EXPECT_EQ(pixels.width, 0) << path;
    }
}

}  // namespace
