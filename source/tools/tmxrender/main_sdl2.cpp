// tmxrender-sdl2: the sdl2 backend of tmxrender (see main.cpp), a program of
// its own since it links SDL2 and nothing of SDL 1.2: the map drawn with
// SdlMapView on SDL2's software renderer into a surface, no display needed.

#include <SDL.h>

#include <algorithm>
#include <memory>

#include "Log.h"
#include "MapTextSetter.h"
#include "RenderJob.h"
#include "SdlMapView.h"

namespace {

// The surface's side is bounded as the OpenGL framebuffers are, so that a
// huge map is drawn in tiles.
constexpr int kLargestTile = 4096;

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
struct RendererFree {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureFree {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// The renderer is made on a surface of one pixel: the map is drawn into a
// target texture of the tile's size, made once the picture's size is known.
int render(const Options& options) {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(
        SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return fail("SDL2", SDL_GetError());
    std::unique_ptr<SDL_Renderer, RendererFree> renderer(SDL_CreateSoftwareRenderer(surface.get()));
    if (!renderer) return fail("SDL2", SDL_GetError());
    quimbara::SdlMapView view(renderer.get());
    quimbara::MapTextSetter text;
    if (options.drawText) view.setTextSetter(&text);
    view.setProject(options.project);
    if (!view.load(options.mapPath)) return fail(options.mapPath, view.problem());
    std::vector<std::string> missing;
    Picture picture = pictureOfView(view, options, missing);
    reportMissingLayers(missing);
    if (const int refused = preparePicture(options.mapPath, picture)) return refused;
    const int tileWidth = std::min(picture.width, kLargestTile);
    const int tileHeight = std::min(picture.height, kLargestTile);
    std::unique_ptr<SDL_Texture, TextureFree> target(SDL_CreateTexture(
        renderer.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, tileWidth, tileHeight));
    if (!target || SDL_SetRenderTarget(renderer.get(), target.get()) != 0)
        return fail("SDL2", SDL_GetError());
    bool read = true;
    drawInTiles(
        picture, tileWidth, tileHeight, [&](int left, int top, int column, int row, int w, int h) {
            SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 0);
            SDL_RenderClear(renderer.get());
            view.drawPicture(left, top, tileWidth, tileHeight);
            const SDL_Rect rect{0, 0, w, h};
            uint8_t* into =
                picture.rgba.data() + (size_t(row) * size_t(picture.width) + size_t(column)) * 4;
            read = SDL_RenderReadPixels(renderer.get(), &rect, SDL_PIXELFORMAT_RGBA32, into,
                                        picture.width * 4) == 0 &&
                   read;
        });
    if (!read) return fail("SDL2", SDL_GetError());
    SDL_SetRenderTarget(renderer.get(), nullptr);
    return finishPicture(options.outPath, picture);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        printUsage();
        return kUsage;
    }
    quimbara::setLogLevel(quimbara::LogLevel::Off);
    if (!loadProject(options)) return kRefused;
    return render(options);
}
