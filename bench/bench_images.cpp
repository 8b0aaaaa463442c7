// Loading images through the texture cache: 100 objects load one file. Each
// load decodes the file again, but only the first one after the texture was
// released uploads it; the reference is the 100 decodes alone.
#include <array>
#include <string>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include "BenchSupport.h"
#include "CImage.h"
#include "TextureManager.h"

namespace {

constexpr int kObjects = 100;
const char* const kImage = "data/bench_image256.png";

bool makeImage() {
    return bench::fileExists(kImage) ||
           bench::writePng(kImage, 256, 256, bench::checkerPixels(256, 256, 16));
}

// Exposes the texture name, to check that all objects share one texture.
class SharedImage : public CImage {
public:
    GLuint textureName() const { return texture; }
};

void loadThroughCache(benchmark::State& state) {
    if (!makeImage()) return state.SkipWithError("cannot write the image");
    if (!bench::openGL()) return state.SkipWithError("no OpenGL context");
    std::array<SharedImage, kObjects> images;
    bool shared = true;
    {
        bench::SilentStdout quiet;
        for (auto _ : state) {
            // Forgetting the texture makes every pass pay for its one upload.
            TextureManager::getInstance()->releaseTexture(const_cast<char*>(kImage));
            for (SharedImage& image : images) image.loadImage(kImage);
            for (const SharedImage& image : images)
                shared = shared && image.textureName() == images[0].textureName();
        }
    }
    if (!shared) state.SkipWithError("the objects do not share one texture");
}

void decodeOnly(benchmark::State& state) {
    if (!makeImage()) return state.SkipWithError("cannot write the image");
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) {
            SDL_Surface* surface = IMG_Load(kImage);
            if (surface == nullptr) return state.SkipWithError("IMG_Load failed");
            benchmark::DoNotOptimize(surface->pixels);
            SDL_FreeSurface(surface);
        }
    }
}

const bool registered = bench::addCase(
    {"images/100-loads", "100 objects load one 256x256 PNG; ref: 100 IMG_Load + SDL_FreeSurface",
     1.10},
    loadThroughCache, decodeOnly);

}  // namespace
