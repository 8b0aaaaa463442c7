// The map viewer page's program: a map chosen on the page (several files, or
// a zip) drawn in a 960 x 640 canvas through a camera the user drags and
// zooms, its tile animations running, its layers shown and hidden by name.
// The page (web/pages/viewer.html) writes the chosen files into the page's
// file system and calls the functions below. The map is drawn on WebGL by
// quimbara::Gl3MapView (the gl3 sink), which keeps the map it held when a
// new one is refused. Its text objects are set with the DejaVu fonts the
// page preloads into /fonts/, families resolved by quimbara's table as a
// desktop's fontconfig resolves them, so the picture stays tmxrender's.

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <GLES2/gl2.h>
#include <SDL/SDL.h>

#include "Camera2D.h"
#include "FontTable.h"
#include "Gl3MapView.h"
#include "MainLoop.h"
#include "MapTextSetter.h"
#include "ZipArchive.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
constexpr float kSmallestZoom = 1.0f / 16, kLargestZoom = 16;
constexpr int kLongestStepMs = 100;            // a stalled tab does not race the animations
constexpr const char* kFontFolder = "/fonts";  // where web/CMakeLists.txt preloads them

struct Viewer {
    quimbara::MapTextSetter text;                 // the maps' text objects, before the level
    std::unique_ptr<quimbara::Gl3MapView> level;  // made once the context exists
    quimbara::Camera2D camera{kWidth, kHeight};
    bool loaded = false;
    bool animating = true;
    std::string problem;  // the last refusal's reason
    std::string answer;   // what the last text query returned
};

Viewer* viewer = nullptr;

// The map's picture at zoom 1, its top-left corner at the canvas's.
void home() {
    const TMXPixelRect bounds = viewer->level->pixelBounds();
    viewer->camera.setZoom(1);
    viewer->camera.setRotation(0);
    viewer->camera.setTarget(float(bounds.x) + kWidth / 2.0f, float(bounds.y) + kHeight / 2.0f);
}

// Draws what the camera sees. The view handed to the map starts at whole
// map pixels; the projection puts the camera's own corner, a fraction of a
// pixel further, at the canvas's corner, at the camera's zoom.
void drawMap() {
    const quimbara::Camera2D& camera = viewer->camera;
    float left, top;
    camera.screenToWorld(0, 0, left, top);
    const int viewX = int(std::floor(left)), viewY = int(std::floor(top));
    const float zoom = camera.zoom();
    const float sx = 2 * zoom / kWidth, sy = 2 * zoom / kHeight;
    const float projection[16] = {
        sx, 0, 0, 0, 0, -sy, 0, 0, 0, 0, 1, 0, -1 - sx * (left - viewX), 1 + sy * (top - viewY),
        0,  1};
    viewer->level->setProjection(projection);
    viewer->level->drawAllLayers(viewX, viewY, int(std::ceil(kWidth / zoom)) + 1,
                                 int(std::ceil(kHeight / zoom)) + 1);
}

void draw() {
    glClear(GL_COLOR_BUFFER_BIT);
    if (viewer->loaded) drawMap();
    SDL_GL_SwapBuffers();
}

// The page's events reach the program through the functions below; SDL's
// queue is only drained.
void drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// Lines of "depth<TAB>visible<TAB>name", depth first through groups.
void listLayers(const std::vector<TMXLayer>& layers, int depth, std::string& out) {
    for (const TMXLayer& layer : layers) {
        out +=
            std::to_string(depth) + '\t' + (layer.visible ? '1' : '0') + '\t' + layer.name + '\n';
        listLayers(layer.layers, depth + 1, out);
    }
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

extern "C" {

// Loads the map at `path`; 1 when it loaded, 0 when it was refused (the map
// shown before stays; viewer_problem() says why).
EMSCRIPTEN_KEEPALIVE int viewer_load(const char* path) {
    if (!viewer->level->load(path)) {
        viewer->problem = viewer->level->problem();
        if (viewer->problem.empty()) viewer->problem = std::string("Error loading ") + path;
        return 0;
    }
    viewer->problem.clear();
    viewer->loaded = true;
    home();
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* viewer_problem() { return viewer->problem.c_str(); }

// Unpacks the zip archive at `zipPath` into `folder`; the number of files
// written, or -1 when the archive is refused (viewer_problem() says why).
EMSCRIPTEN_KEEPALIVE int viewer_unzip(const char* zipPath, const char* folder) {
    std::ifstream in(zipPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    quimbara::ZipArchive archive;
    if (!archive.read(bytes)) {
        viewer->problem = std::string(zipPath) + ": " + archive.problem();
        return -1;
    }
    for (const quimbara::ZipFile& file : archive.files()) {
        if (!writeFile(std::filesystem::path(folder) / file.name, file.bytes)) {
            viewer->problem = std::string("cannot write ") + file.name;
            return -1;
        }
    }
    return static_cast<int>(archive.files().size());
}

// The loaded map's layers, one a line (see listLayers); empty before a map.
EMSCRIPTEN_KEEPALIVE const char* viewer_layers() {
    viewer->answer.clear();
    if (viewer->loaded) listLayers(viewer->level->map().layers, 0, viewer->answer);
    return viewer->answer.c_str();
}

EMSCRIPTEN_KEEPALIVE void viewer_set_layer_visible(const char* name, int visible) {
    viewer->level->setLayerVisible(name, visible != 0);
}

// Moves the view with the pointer: the map follows a drag of (dx, dy) canvas pixels.
EMSCRIPTEN_KEEPALIVE void viewer_drag(float dx, float dy) {
    quimbara::Camera2D& camera = viewer->camera;
    camera.setTarget(camera.targetX() - dx / camera.zoom(), camera.targetY() - dy / camera.zoom());
}

// Zooms by `factor` about the canvas point (x, y), which keeps showing the
// same map point.
EMSCRIPTEN_KEEPALIVE void viewer_zoom(float factor, float x, float y) {
    quimbara::Camera2D& camera = viewer->camera;
    float beforeX, beforeY, afterX, afterY;
    camera.screenToWorld(x, y, beforeX, beforeY);
    camera.setZoom(std::clamp(camera.zoom() * factor, kSmallestZoom, kLargestZoom));
    camera.screenToWorld(x, y, afterX, afterY);
    camera.setTarget(camera.targetX() + beforeX - afterX, camera.targetY() + beforeY - afterY);
}

EMSCRIPTEN_KEEPALIVE void viewer_home() { home(); }
EMSCRIPTEN_KEEPALIVE float viewer_zoom_level() { return viewer->camera.zoom(); }
EMSCRIPTEN_KEEPALIVE void viewer_set_animating(int on) { viewer->animating = on != 0; }

}  // extern "C"

// The canvas as an SDL 1.2 window with a WebGL context; false when the
// browser gives none.
bool openCanvas() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL) == nullptr) return false;
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.25f, 0.25f, 0.28f, 1.0f);
    return true;
}

int main(int, char**) {
    static Viewer instance;
    viewer = &instance;
    if (!openCanvas()) {
        std::printf("Error: cannot open the canvas: %s\n", SDL_GetError());
        return 1;
    }
    viewer->level = std::make_unique<quimbara::Gl3MapView>();
    quimbara::addDejaVuFamilies(viewer->text.fonts(), kFontFolder);
    viewer->level->setTextSetter(&viewer->text);
    if (!viewer->level->problem().empty()) std::printf("%s\n", viewer->level->problem().c_str());
    Uint32 last = SDL_GetTicks();
    quimbara::runMainLoop([last]() mutable {
        drainEvents();
        const Uint32 now = SDL_GetTicks();
        if (viewer->animating && viewer->loaded)
            viewer->level->update(std::min<int>(int(now - last), kLongestStepMs));
        last = now;
        draw();
        return true;
    });
    return 0;
}
