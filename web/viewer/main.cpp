// The map viewer page's program: a map or a world chosen on the page
// (files, a folder, or a zip) drawn in a 960 x 640 canvas through a camera
// the user drags and zooms, its tile animations running, its layers shown
// and hidden one by one, and what lies under a click told (the inspector).
// The page (web/pages/viewer-page.js) writes the chosen files into the
// page's file system, a folder per choice, and calls the functions below.
// A map is drawn on WebGL by quimbara::Gl3MapView, a world by
// quimbara::Gl3WorldView (maps streamed in and out as the view moves); a
// refused choice leaves what was shown before. Text objects are set with the
// DejaVu fonts the page preloads into /fonts/, families resolved by
// quimbara's table as a desktop's fontconfig resolves them, so the picture
// stays tmxrender's.

#include <emscripten.h>

#include <algorithm>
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
#include "ChosenFiles.h"
#include "FontTable.h"
#include "Gl3MapView.h"
#include "Gl3WorldView.h"
#include "Inspector.h"
#include "MainLoop.h"
#include "MapTextSetter.h"
#include "MapTextSetter.h"
#include "ZipArchive.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
constexpr float kSmallestZoom = 1.0f / 16, kLargestZoom = 16;
constexpr int kLongestStepMs = 100;            // a stalled tab does not race the animations
constexpr const char* kFontFolder = "/fonts";  // where web/CMakeLists.txt preloads them

enum class Shown { Nothing, Map, World };

struct Viewer {
    quimbara::MapTextSetter textSetter;           // the maps' text objects, before the maps
    std::unique_ptr<quimbara::Gl3MapView> level;  // made once the context exists
    std::unique_ptr<quimbara::Gl3WorldView> world;
    Shown shown = Shown::Nothing;
    std::string shownPath;  // the map or world shown, as the user chose it
    quimbara::ChosenFiles chosen;
    quimbara::Camera2D camera{kWidth, kHeight};
    bool animating = true;
    std::string problem;  // the last refusal, one line
    std::string text;     // what the last text query returned
};

Viewer* viewer = nullptr;

// The first view: zoom 1, the content's bounds (the map's picture; the
// world's maps, or its first map when they do not all fit in the canvas)
// in the middle of the canvas, on whole pixels so that the map's pixels
// fall on the canvas's.
void home() {
    double x = 0, y = 0, w = 0, h = 0;
    if (viewer->shown == Shown::World) {
        const quimbara::TMXWorld& world = viewer->world->world();
        world.bounds(x, y, w, h);
        if (w > kWidth || h > kHeight) {
            const quimbara::WorldMap& first = world.maps().front();
            x = first.x, y = first.y, w = first.width, h = first.height;
        }
    } else if (viewer->shown == Shown::Map) {
        const TMXPixelRect bounds = viewer->level->pixelBounds();
        x = bounds.x, y = bounds.y, w = bounds.width, h = bounds.height;
    }
    viewer->camera.setZoom(1);
    viewer->camera.setRotation(0);
    viewer->camera.setTarget(float(std::floor(x + w / 2)), float(std::floor(y + h / 2)));
}

// The view handed to the maps: the whole map pixels the camera's view
// reaches into (Camera2D::pixelView), which is the camera's own view when it
// stands on whole pixels, so that parallax layers move by the camera's
// centre exactly; and the projection that puts the camera's own corner, a
// fraction of a pixel into that view's, at the canvas's corner, at the
// camera's zoom.
struct CanvasView {
    float left, top;
    int x, y, w, h;
    float projection[16];
};

CanvasView canvasView() {
    const quimbara::Camera2D& camera = viewer->camera;
    CanvasView view{};
    camera.screenToWorld(0, 0, view.left, view.top);
    camera.pixelView(view.x, view.y, view.w, view.h);
    const float zoom = camera.zoom();
    const float sx = 2 * zoom / kWidth, sy = 2 * zoom / kHeight;
    const float m[16] = {sx, 0, 0, 0, 0, -sy, 0, 0, 0, 0, 1, 0,
                         -1 - sx * (view.left - view.x), 1 + sy * (view.top - view.y), 0, 1};
    std::copy(m, m + 16, view.projection);
    return view;
}

void drawMap(const CanvasView& view) {
    viewer->level->setProjection(view.projection);
    viewer->level->drawAllLayers(view.x, view.y, view.w, view.h);
}

// The world's maps near the view are brought in first, so that each map
// drawn has the canvas's projection (every map of a world lies on whole
// world pixels, so one projection serves them all).
void drawWorld(const CanvasView& view) {
    quimbara::Gl3WorldView& world = *viewer->world;
    const double w = kWidth / viewer->camera.zoom(), h = kHeight / viewer->camera.zoom();
    world.follow(view.left, view.top, w, h);
    for (size_t i = 0; i < world.world().maps().size(); ++i)
        if (quimbara::Gl3MapView* map = world.mapView(i)) map->setProjection(view.projection);
    world.drawAllLayers(view.left, view.top, w, h);
}

void draw() {
    glClear(GL_COLOR_BUFFER_BIT);
    if (viewer->shown == Shown::Map) drawMap(canvasView());
    if (viewer->shown == Shown::World) drawWorld(canvasView());
    SDL_GL_SwapBuffers();
}

// The page's events reach the program through the functions below; SDL's
// queue is only drained.
void drainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

// Lines of "depth<TAB>visible<TAB>name", depth first through groups: the
// order MapCore::setLayerVisibleAt counts.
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

bool refuse(const std::string& path, const std::string& reason) {
    viewer->problem = viewer->chosen.refusal(path, reason);
    return false;
}

// A world replaces what was shown once its file is read; its maps load as
// the view reaches them, each finding loose files as a map does.
bool loadWorld(const std::string& path) {
    auto world = std::make_unique<quimbara::Gl3WorldView>([] {
        auto map = std::make_unique<quimbara::Gl3MapView>();
        map->onMissingFile(viewer->chosen.missingFileHook());
        map->setTextSetter(&viewer->textSetter);
        return map;
    });
    if (!world->load(path)) return refuse(path, world->problem());
    if (world->world().maps().empty()) return refuse(path, "the world places no map");
    viewer->chosen.linkWorldMaps(world->world());
    viewer->world = std::move(world);
    viewer->shown = Shown::World;
    return true;
}

bool loadMap(const std::string& path) {
    if (!viewer->level->load(path)) {
        const std::string ambiguous = viewer->chosen.ambiguity();
        return refuse(path, ambiguous.empty() ? viewer->level->problem() : ambiguous);
    }
    viewer->world.reset();
    viewer->shown = Shown::Map;
    return true;
}

}  // namespace

extern "C" {

// Opens the map or world at `path`, one of the files the page wrote under
// `folder` (`loose`: chosen one by one, without their folders, so a file a
// map names is also looked for by its name among them). 1 when it is
// shown; 0 when it was refused (what was shown stays; viewer_problem() says
// why in one line).
EMSCRIPTEN_KEEPALIVE int viewer_load(const char* path, const char* folder, int loose) {
    viewer->chosen.choose(folder, loose != 0);
    viewer->problem.clear();
    bool loaded = false;
    switch (quimbara::fileKind(path)) {
        case quimbara::FileKind::Map: loaded = loadMap(path); break;
        case quimbara::FileKind::World: loaded = loadWorld(path); break;
        case quimbara::FileKind::Tileset:
            refuse(path, "it is a tileset, not a map; choose a map that uses it");
            break;
        case quimbara::FileKind::Template:
            refuse(path, "it is an object template, not a map; choose a map that uses it");
            break;
        case quimbara::FileKind::Other: refuse(path, "it is not a map nor a world"); break;
    }
    if (!loaded) return 0;
    viewer->shownPath = viewer->chosen.shown(path);
    home();
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* viewer_problem() { return viewer->problem.c_str(); }

// Unpacks the zip archive at `zipPath` into `folder`; the number of files
// written, or -1 when the archive is refused (viewer_problem() says why).
EMSCRIPTEN_KEEPALIVE int viewer_unzip(const char* zipPath, const char* folder) {
    viewer->chosen.choose(folder, false);
    std::ifstream in(zipPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    quimbara::ZipArchive archive;
    if (!archive.read(bytes)) {
        viewer->problem = viewer->chosen.shown(zipPath) + " refused: " + archive.problem();
        return -1;
    }
    for (const quimbara::ZipFile& file : archive.files()) {
        if (!writeFile(std::filesystem::path(folder) / file.name, file.bytes)) {
            viewer->problem =
                viewer->chosen.shown(zipPath) + " refused: " + file.name + " cannot be written";
            return -1;
        }
    }
    return static_cast<int>(archive.files().size());
}

// What is shown: "map" or "world", a tab, its path as chosen; empty before.
EMSCRIPTEN_KEEPALIVE const char* viewer_shown() {
    viewer->text.clear();
    if (viewer->shown != Shown::Nothing)
        viewer->text = (viewer->shown == Shown::Map ? "map\t" : "world\t") + viewer->shownPath;
    return viewer->text.c_str();
}

// The shown map's layers, one a line (see listLayers); empty for a world
// or before a map.
EMSCRIPTEN_KEEPALIVE const char* viewer_layers() {
    viewer->text.clear();
    if (viewer->shown == Shown::Map) listLayers(viewer->level->map().layers, 0, viewer->text);
    return viewer->text.c_str();
}

// Shows or hides the index-th layer of viewer_layers()'s lines.
EMSCRIPTEN_KEEPALIVE void viewer_set_layer_visible(int index, int visible) {
    if (viewer->shown == Shown::Map) viewer->level->setLayerVisibleAt(index, visible != 0);
}

// What lies under the canvas point (x, y), as JSON (see Inspector.h);
// "{}" where no map is.
EMSCRIPTEN_KEEPALIVE const char* viewer_inspect(float x, float y) {
    float worldX, worldY;
    viewer->camera.screenToWorld(x, y, worldX, worldY);
    // A point object is found within a few canvas pixels of the pointer.
    const float reach = 3 / viewer->camera.zoom();
    viewer->text = "{}";
    if (viewer->shown == Shown::Map) {
        viewer->text = quimbara::inspect(*viewer->level, viewer->shownPath, worldX, worldY, reach);
    } else if (viewer->shown == Shown::World) {
        std::vector<const quimbara::WorldMap*> found;
        viewer->world->world().mapsIn(worldX, worldY, 1e-3, 1e-3, found);
        const std::vector<quimbara::WorldMap>& maps = viewer->world->world().maps();
        for (const quimbara::WorldMap* map : found) {
            quimbara::Gl3MapView* view = viewer->world->mapView(size_t(map - maps.data()));
            if (view == nullptr) continue;
            viewer->text = quimbara::inspect(*view, viewer->chosen.shown(map->path),
                                             float(worldX - map->x), float(worldY - map->y), reach);
            break;
        }
    }
    return viewer->text.c_str();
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
    viewer->level->onMissingFile(viewer->chosen.missingFileHook());
    quimbara::addDejaVuFamilies(viewer->textSetter.fonts(), kFontFolder);
    viewer->level->setTextSetter(&viewer->textSetter);
    if (!viewer->level->problem().empty()) std::printf("%s\n", viewer->level->problem().c_str());
    Uint32 last = SDL_GetTicks();
    quimbara::runMainLoop([last]() mutable {
        drainEvents();
        const Uint32 now = SDL_GetTicks();
        const int step = std::min<int>(int(now - last), kLongestStepMs);
        if (viewer->animating && viewer->shown == Shown::Map) viewer->level->update(step);
        if (viewer->animating && viewer->shown == Shown::World) viewer->world->update(step);
        last = now;
        draw();
        return true;
    });
    return 0;
}
