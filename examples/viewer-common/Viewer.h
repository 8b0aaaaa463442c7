#ifndef QUIMBARA_EXAMPLES_VIEWER_H
#define QUIMBARA_EXAMPLES_VIEWER_H

// What the map viewers (sdl2-viewer, gl3-viewer) share: their command line,
// how the arrow keys scroll their camera (a quimbara::Camera2D) over the
// map, the keys held in a frame (the keyboard's, or scripted ones for runs
// with nobody at the keys), the map reloaded when a designer saves it, and
// the quit events.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <quimbara/Camera2D.h>
#include <quimbara/maploader/TMXGeometry.h>

namespace viewer {

constexpr int kWidth = 640, kHeight = 480;
constexpr int kStep = 4;  // camera pixels a frame

struct Options {
    std::string map = "data/maps/showcase.tmx";
    int frames = -1;  // until quit
    std::vector<std::pair<SDL_Scancode, int>> keys;
    std::string screenshot;
    std::string outlines;  // an object group to outline over the map
    // Only the layers from one name to another (depth first, groups with
    // their children), drawn with drawLayersBetween; all when empty.
    std::string firstLayer, lastLayer;
};

// The colour the viewers outline an object group in (0xAARRGGBB).
constexpr uint32_t kOutlineColour = 0xFF40FF80u;

inline SDL_Scancode scancodeOf(const std::string& name) {
    if (name == "left") return SDL_SCANCODE_LEFT;
    if (name == "right") return SDL_SCANCODE_RIGHT;
    if (name == "up") return SDL_SCANCODE_UP;
    if (name == "down") return SDL_SCANCODE_DOWN;
    return SDL_SCANCODE_UNKNOWN;
}

inline bool parseKeys(const std::string& text, Options& options) {
    std::istringstream items(text);
    for (std::string item; std::getline(items, item, ',');) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) return false;
        const SDL_Scancode key = scancodeOf(item.substr(0, colon));
        const int frames = std::atoi(item.c_str() + colon + 1);
        if (key == SDL_SCANCODE_UNKNOWN || frames <= 0) return false;
        options.keys.push_back({key, frames});
    }
    return true;
}

inline bool parseArguments(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--frames" && hasValue)
            options.frames = std::atoi(argv[++i]);
        else if (arg == "--keys" && hasValue) {
            if (!parseKeys(argv[++i], options)) return false;
        } else if (arg == "--screenshot" && hasValue)
            options.screenshot = argv[++i];
        else if (arg == "--outlines" && hasValue)
            options.outlines = argv[++i];
        else if (arg == "--layers" && hasValue) {
            const std::string names = argv[++i];
            const size_t colon = names.find(':');
            if (colon == std::string::npos) return false;
            options.firstLayer = names.substr(0, colon);
            options.lastLayer = names.substr(colon + 1);
        }
        else if (arg.rfind("--", 0) == 0)
            return false;
        else
            options.map = arg;
    }
    return true;
}

// A camera over the window showing the map's picture from its top-left
// corner, one map pixel per window pixel.
inline quimbara::Camera2D cameraAtCorner(const TMXPixelRect& bounds) {
    quimbara::Camera2D camera(kWidth, kHeight);
    camera.setTarget(bounds.x + kWidth / 2.0f, bounds.y + kHeight / 2.0f);
    return camera;
}

// Moves the camera by the arrow keys held and keeps the window inside the
// map's picture. A picture narrower or lower than the window stays at its
// corner: the camera is kept inside the picture grown to the window's size
// from there.
inline void moveCamera(quimbara::Camera2D& camera, const Uint8* held, const TMXPixelRect& bounds) {
    camera.setTarget(
        camera.targetX() + kStep * (held[SDL_SCANCODE_RIGHT] - held[SDL_SCANCODE_LEFT]),
        camera.targetY() + kStep * (held[SDL_SCANCODE_DOWN] - held[SDL_SCANCODE_UP]));
    camera.clampTo(float(bounds.x), float(bounds.y), float(std::max(bounds.width, kWidth)),
                   float(std::max(bounds.height, kHeight)));
}

// The map pixel at the window's top-left corner.
inline void cameraCorner(const quimbara::Camera2D& camera, int& x, int& y) {
    int w = 0, h = 0;
    camera.pixelView(x, y, w, h);
}

// The keys held this frame: the keyboard's, or the scripted ones.
inline void heldKeys(Options& options, Uint8 held[SDL_NUM_SCANCODES]) {
    const Uint8* keyboard = SDL_GetKeyboardState(nullptr);
    std::copy(keyboard, keyboard + SDL_NUM_SCANCODES, held);
    if (options.keys.empty()) return;
    held[options.keys.front().first] = 1;
    if (--options.keys.front().second == 0) options.keys.erase(options.keys.begin());
}

// Says why a load failed, once: a refused map's or picture's "Warning:"
// line is already in the log (problem() keeps that same line for the
// game), so only a file that cannot be read or parsed, which the log leaves
// silent, is printed here.
inline void reportLoadProblem(const char* program, const std::string& problem) {
    if (!problem.empty() && problem.rfind("Warning", 0) != 0)
        std::printf("%s: %s\n", program, problem.c_str());
}

// Loads the map again when it or a file it names changed on disk (a
// designer saved it in the editor), which the view looks for a few times a
// second; says so, or why the saved map was refused (the old one stays
// drawn), once per save. True when the new map is the one drawn.
template <typename MapView>
bool reloadWhenSaved(MapView& view, const char* program, std::string& shownProblem) {
    if (view.reloadIfChanged()) {
        std::printf("%s: map reloaded\n", program);
        shownProblem.clear();
        return true;
    }
    if (view.problem() != shownProblem) {
        shownProblem = view.problem();
        if (!shownProblem.empty()) {
            std::printf("%s: the saved map is refused, the old one stays\n", program);
            reportLoadProblem(program, shownProblem);
        }
    }
    return false;
}

inline bool quitWanted() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        if (event.type == SDL_QUIT ||
            (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE))
            return true;
    return false;
}

}  // namespace viewer

#endif
