// Loading images through the texture cache, against bare IMG_Load calls.
// "images/100-loads": 100 objects load one file whose texture was released,
// so the first load decodes and uploads it and the 99 others find it in the
// cache. "images/cached-load": 100 loads of a file the cache already holds,
// which decode nothing. The reference of both is 100 decodes of the file.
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
// The same picture under a name of its own, which stays in the cache.
const char* const kCachedImage = "data/bench_image256_cached.png";

std::array<CImage, kObjects>& images() {
    static std::array<CImage, kObjects> objects;
    return objects;
}

bool writeImage(const char* path) {
    return bench::fileExists(path) ||
           bench::writePng(path, 256, 256, bench::checkerPixels(256, 256, 16));
}

std::string makeInputs() {
    if (!bench::openGL()) return "no OpenGL context";
    if (!writeImage(kImage)) return "cannot write the image";
    return "";
}

// The cached file is loaded once here, so that every timed load finds it.
std::string makeCachedInputs() {
    if (!bench::openGL()) return "no OpenGL context";
    if (!writeImage(kCachedImage)) return "cannot write the image";
    bench::SilentStdout quiet;
    CImage first;
    return first.loadImage(kCachedImage) ? "" : "cannot load the image";
}

void loadThroughCache() {
    // Forgetting the texture makes every pass pay for its one upload.
    TextureManager::getInstance()->releaseTexture(const_cast<char*>(kImage));
    for (CImage& image : images()) image.loadImage(kImage);
}

void loadCached() {
    for (CImage& image : images()) image.loadImage(kCachedImage);
}

void decode(const char* path) {
    for (int i = 0; i < kObjects; ++i) {
        SDL_Surface* surface = IMG_Load(path);
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

std::string checkLoads(void (*loadAll)(), const char* path) {
    loadAll();
    for (CImage& image : images())
        if (image.getWidth() != 256 || image.getTexture() != images()[0].getTexture())
            return "the objects did not load one shared texture";
    SDL_Surface* surface = IMG_Load(path);
    if (surface == nullptr) return "IMG_Load failed";
    SDL_FreeSurface(surface);
    return "";
}

bench::Case imageCase() {
    bench::Case c;
    c.name = "images/100-loads";
    c.reference =
        "100 objects load one 256x256 PNG, its texture released first; ref: 100 "
        "IMG_Load + SDL_FreeSurface";
    c.maxRatio = 1.10;
    c.quiet = true;
    c.inputs = makeInputs;
    c.check = [] { return checkLoads(loadThroughCache, kImage); };
    c.ours = loadThroughCache;
    c.ref = [] { decode(kImage); };
    return c;
}

bench::Case cachedCase() {
    bench::Case c;
    c.name = "images/cached-load";
    c.reference =
        "100 objects load one 256x256 PNG the cache holds; ref: 100 IMG_Load + "
        "SDL_FreeSurface";
    c.maxRatio = 0.10;
    c.quiet = true;
    c.inputs = makeCachedInputs;
    c.check = [] { return checkLoads(loadCached, kCachedImage); };
    c.ours = loadCached;
    c.ref = [] { decode(kCachedImage); };
    return c;
}

const bool registered = bench::addCase(imageCase());
const bool cachedRegistered = bench::addCase(cachedCase());

}  // namespace
