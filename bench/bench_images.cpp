// Loading images through the texture cache: 100 objects load one file. Each
// load decodes the file again, but only the first one after the texture was
// released uploads it; the reference is the 100 decodes alone.
#include <array>
#include <string>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "CImage.h"
#include "TextureManager.h"

namespace {

constexpr int kObjects = 100;
const char* const kImage = "data/bench_image256.png";

// Exposes the texture name, to check that all objects share one texture.
class SharedImage : public CImage {
public:
    GLuint textureName() const { return texture; }
};

std::array<SharedImage, kObjects>& images() {
    static std::array<SharedImage, kObjects> objects;
    return objects;
}

std::string makeInputs() {
    if (!bench::openGL()) return "no OpenGL context";
    if (!bench::fileExists(kImage) &&
        !bench::writePng(kImage, 256, 256, bench::checkerPixels(256, 256, 16)))
        return "cannot write the image";
    return "";
}

void loadThroughCache() {
    // Forgetting the texture makes every pass pay for its one upload.
    TextureManager::getInstance()->releaseTexture(const_cast<char*>(kImage));
    for (SharedImage& image : images()) image.loadImage(kImage);
}

void decodeOnly() {
    for (int i = 0; i < kObjects; ++i) {
        SDL_Surface* surface = IMG_Load(kImage);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

std::string check() {
    loadThroughCache();
    for (SharedImage& image : images())
        if (image.getWidth() != 256 || image.textureName() != images()[0].textureName())
            return "the objects did not load one shared texture";
    SDL_Surface* surface = IMG_Load(kImage);
    if (surface == nullptr) return "IMG_Load failed";
    SDL_FreeSurface(surface);
    return "";
}

bench::Case imageCase() {
    bench::Case c;
    c.name = "images/100-loads";
    c.reference = "100 objects load one 256x256 PNG; ref: 100 IMG_Load + SDL_FreeSurface";
    c.maxRatio = 1.10;
    c.quiet = true;
    c.inputs = makeInputs;
    c.check = check;
    c.ours = loadThroughCache;
    c.ref = decodeOnly;
    return c;
}

const bool registered = bench::addCase(imageCase());

}  // namespace
