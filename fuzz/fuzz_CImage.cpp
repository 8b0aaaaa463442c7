// Feeds arbitrary bytes to CImage::loadImage as an image file, inside a real
// OpenGL context, so the decoders of SDL_image and the texture upload both run.
#include <cstdio>
#include <cstdlib>

#include "CImage.h"
#include "FuzzSupport.h"
#include "TextureManager.h"

namespace {

// The ".tga" ending lets SDL_image try its one format without a signature
// (TGA) as well as every format it recognises by its first bytes.
const std::string& imagePath() {
    static const std::string path = fuzzsupport::scratchName("image", ".tga");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_CImage: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::openGLContext()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(imagePath(), data, size)) return 0;

    // A successful earlier load that a failed one must leave in place.
    CImage image;
    image.setX(7);
    const int widthBefore = image.getWidth();
    const int heightBefore = image.getHeight();

    std::string name = imagePath();
    if (image.loadImage(name.c_str())) {
        image.draw();
        // Forget the texture so that the next input is uploaded as well.
        TextureManager::getInstance()->releaseTexture(&name[0]);
    } else if (image.getWidth() != widthBefore || image.getHeight() != heightBefore) {
        fail("failed load changed the image");
    }
    if (image.getX() != 7) fail("load moved the image");
    return 0;
}
