// mapcalls: loads each map named on the command line through one face
// (chosen when built: TMXLoader on OpenGL 1.1, SdlMapView on SDL2's
// software renderer, Gl3MapView on OpenGL 3.3 core) and writes, to the
// file given first, whether it loaded, why not, and every game call's
// answers (MapCallsDump.h). Built once per face; mapcalls.cmake compares
// the views' files with TMXLoader's.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "MapCallsDump.h"

#if defined(MAPCALLS_TMXLOADER)
#include "OffscreenContext.h"
#include "TMXLoader.h"
#elif defined(MAPCALLS_SDL2)
#include <SDL.h>

#include "SdlMapView.h"
#elif defined(MAPCALLS_GL3)
#include "Gl3MapView.h"
#include "OffscreenContext.h"
#else
#error "mapcalls is built for one face: define MAPCALLS_TMXLOADER, MAPCALLS_SDL2 or MAPCALLS_GL3"
#endif

namespace {

#if defined(MAPCALLS_TMXLOADER)
// A legacy context for the loader's textures.
struct Face {
    OffscreenContext context;
    bool open() { return context.open(OffscreenContext::Profile::Legacy); }
    std::string why() const { return context.problem(); }
    std::unique_ptr<TMXLoader> make() { return std::unique_ptr<TMXLoader>(new TMXLoader()); }
    static bool load(TMXLoader& face, const std::string& path) {
        return face.loadMap(path.c_str());
    }
    static const TMXMap& model(const TMXLoader& face) { return face.getMap(); }
};
#elif defined(MAPCALLS_SDL2)
// SDL2's software renderer on a small surface.
struct Face {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~Face() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (surface != nullptr) SDL_FreeSurface(surface);
    }
    bool open() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) renderer = SDL_CreateSoftwareRenderer(surface);
        return renderer != nullptr;
    }
    std::string why() const { return SDL_GetError(); }
    std::unique_ptr<quimbara::SdlMapView> make() {
        return std::unique_ptr<quimbara::SdlMapView>(new quimbara::SdlMapView(renderer));
    }
    static bool load(quimbara::SdlMapView& face, const std::string& path) {
        return face.load(path);
    }
    static const TMXMap& model(const quimbara::SdlMapView& face) { return face.map(); }
};
#else
// An OpenGL 3.3 core context for the view's shaders and textures.
struct Face {
    OffscreenContext context;
    bool open() { return context.open(OffscreenContext::Profile::Core33); }
    std::string why() const { return context.problem(); }
    std::unique_ptr<quimbara::Gl3MapView> make() {
        return std::unique_ptr<quimbara::Gl3MapView>(new quimbara::Gl3MapView());
    }
    static bool load(quimbara::Gl3MapView& face, const std::string& path) {
        return face.load(path);
    }
    static const TMXMap& model(const quimbara::Gl3MapView& face) { return face.map(); }
};
#endif

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT MAP...\n", argv[0]);
        return 2;
    }
    Face face;
    if (!face.open()) {
        std::fprintf(stderr, "%s: no context: %s\n", argv[0], face.why().c_str());
        return 1;
    }
    std::ofstream out(argv[1]);
    // One face for all the maps: each load replaces the map before it, and
    // a failed one keeps it, as a game's does.
    auto held = face.make();
    for (int i = 2; i < argc; ++i) {
        const bool loaded = Face::load(*held, argv[i]);
        out << "== " << argv[i] << (loaded ? " loaded" : " refused: " + held->problem()) << "\n";
        mapcalls::writeMapCalls(out, *held, Face::model(*held));
    }
    out.close();
    return out ? 0 : 1;
}
