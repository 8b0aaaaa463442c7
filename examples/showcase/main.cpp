// Quimbara showcase: one 800 x 600 window that uses every part of the game
// base. A TMX level of four layers (CSV and base64 data, an external .tsx
// tileset and an embedded one, a tile flipped by its gid's flag), larger than
// the window, is seen through a quimbara::Camera2D that follows the player,
// zooms and turns: only what the camera sees is drawn, with drawLayers(first,
// last, camera), the sprites between the last layer (treetops) and the
// others. The player and patrolling slimes are CSprites that move and animate
// through update(), shown in their "hit" frames while their boxes touch; the
// player stops at the level's solid cells (cellsIn with the tile property
// "solid"). They and the panel's text are drawn in sprite batches. A debug
// view outlines the sprites' boxes, the solid cells near the player and the
// level's trigger objects with quimbara::Shapes. A text tile map is the
// minimap, framing what the camera shows; text in the bitmap font shows each
// alignment flag. When the level or a file it names is saved (in the
// editor, say), the running showcase loads it again.
//
// Keys: the arrows move the player, PageUp and PageDown zoom in and out (half
// to twice the size, in steps of a square root of two), R turns the view by
// 15 degrees, Home sets zoom and turn back, F1 shows or hides the debug
// view; Escape or closing the window quits.
//
// Data paths are relative to the working directory, which must be bin/
// (scripts/run.sh showcase starts it there): the TMX loader opens tilesets
// at "data/maps/" + their source, so the level's files sit in data/maps/.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include "Actors.h"
#include "CImage.h"
#include "Camera2D.h"
#include "Layout.h"
#include "MainLoop.h"
#include "Panel.h"
#include "Shapes.h"
#include "TMXLoader.h"
#include "Window.h"

namespace {

const char* const LEVEL = "data/maps/showcase.tmx";
const char* const SPRITE_SHEET = "data/img/showcase_sprites.png";
const char* const FONT_SHEET = "data/img/font8x8.png";
const char* const MINIMAP_SHEET = "data/img/showcase_minimap.png";
const char* const MINIMAP_MAP = "data/maps/showcase_minimap.txt";
const char* const MARKER_IMAGE = "data/img/showcase_marker.png";

constexpr Uint32 FRAME_MS = 16;          // about 60 frames per second
constexpr double LONGEST_STEP_MS = 100;  // a stalled frame does not teleport sprites

// The zoom is 2 to the power of (step / ZOOM_STEPS_PER_DOUBLING), the step
// between MIN_ZOOM_STEP and MAX_ZOOM_STEP: from half to twice the size. Half
// still shows less than the whole level unturned, so the view stays inside it.
constexpr int ZOOM_STEPS_PER_DOUBLING = 2;
constexpr int MIN_ZOOM_STEP = -2;
constexpr int MAX_ZOOM_STEP = 2;
constexpr float TURN_STEP = 15.0f;  // degrees per press of R

// The level's layers the showcase uses by name.
const char* const GROUND_LAYER = "ground";
const char* const PROPS_LAYER = "props";
const char* const BRIDGE_LAYER = "bridge";
const char* const TOP_LAYER = "treetops";  // drawn over the sprites
const char* const TRIGGERS = "triggers";   // the object group of trigger areas
// Tile properties: what the player cannot enter, and what it walks on over that.
const char* const SOLID = "solid";
const char* const DECK = "deck";

// The debug view's colours (0xAARRGGBB), none of them in the level's art.
constexpr uint32_t DEBUG_BOX_COLOUR = 0xFFFF00FF;      // sprites' boxes, the player's feet
constexpr uint32_t DEBUG_SOLID_COLOUR = 0xFFFF0000;    // solid cells near the player
constexpr uint32_t DEBUG_TRIGGER_COLOUR = 0xFF00FFFF;  // trigger objects
constexpr float DEBUG_REACH = 2 * layout::TILE;  // how far round the feet solid cells are shown

// The arrow keys held down.
struct Arrows {
    bool left = false, right = false, up = false, down = false;
};

// Which of the level's layers the showcase draws and asks by name: tile
// layer indices (as cellsIn counts them) and, for drawLayers, the index of
// the treetops among the map's top-level layers.
struct LevelLayers {
    int ground = -1, props = -1, bridge = -1;
    int top = 0;
};

// Everything the showcase runs on. The camera's window is the level area:
// the area is the window's top-left corner, so the camera's window pixels
// are the window's, and its offset, the area's centre, shows the target.
struct Showcase {
    TMXLoader level;
    LevelLayers layers;
    Actors actors;
    Panel panel;
    Arrows arrows;
    quimbara::Camera2D camera{layout::AREA_WIDTH, layout::AREA_HEIGHT};
    int zoomStep = 0;
    std::string levelProblem;  // why the last saved level was refused
    bool debug = false;
    bool done = false;
};

// Set-up ---------------------------------------------------------------------

// Opens the window with the state the base expects (quimbara::Window:
// alpha blending on, projection with the origin at the top-left corner and
// y down, one unit per pixel) and the showcase's clear colour.
bool openWindow(quimbara::Window& window) {
    if (!window.open(layout::WINDOW_WIDTH, layout::WINDOW_HEIGHT, "Quimbara Showcase", 0)) {
        return false;
    }
    glClearColor(0.12f, 0.14f, 0.20f, 1.0f);
    return true;
}

// The index among the map's top-level layers of the first one of that name;
// -1 for none.
int topLevelIndex(const TMXLoader& level, const std::string& name) {
    const std::vector<TMXLayer>& layers = level.getMap().layers;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// Finds the layers the showcase uses; false when one is missing.
bool findLayers(Showcase& game) {
    const TMXLoader& level = game.level;
    LevelLayers& layers = game.layers;
    layers.ground = level.getLayerIndex(GROUND_LAYER);
    layers.props = level.getLayerIndex(PROPS_LAYER);
    layers.bridge = level.getLayerIndex(BRIDGE_LAYER);
    layers.top = topLevelIndex(level, TOP_LAYER);
    return layers.ground >= 0 && layers.props >= 0 && layers.bridge >= 0 && layers.top >= 0;
}

// Loads every file; a missing one most likely means the wrong working directory.
bool load(Showcase& game) {
    const bool loaded = game.level.loadMap(LEVEL) && findLayers(game) &&
                        game.actors.load(SPRITE_SHEET) &&
                        game.panel.load(FONT_SHEET, MINIMAP_SHEET, MINIMAP_MAP, MARKER_IMAGE);
    if (!loaded) {
        std::cout << "Showcase: data files missing; run it from the bin/ directory" << std::endl;
    }
    return loaded;
}

// Update ---------------------------------------------------------------------

// One zoom step in (+1) or out (-1), within the limits.
void zoomBy(Showcase& game, int steps) {
    game.zoomStep = std::clamp(game.zoomStep + steps, MIN_ZOOM_STEP, MAX_ZOOM_STEP);
    game.camera.setZoom(std::pow(2.0f, float(game.zoomStep) / ZOOM_STEPS_PER_DOUBLING));
}

// The view turned one step further clockwise, a whole turn back to 0.
void turn(quimbara::Camera2D& camera) {
    camera.setRotation(std::fmod(camera.rotation() + TURN_STEP, 360.0f));
}

// Keys that act once per press: zoom, turn, reset, debug view, quit.
void handlePress(Showcase& game, SDLKey key) {
    switch (key) {
        case SDLK_PAGEUP: zoomBy(game, 1); break;
        case SDLK_PAGEDOWN: zoomBy(game, -1); break;
        case SDLK_r: turn(game.camera); break;
        case SDLK_HOME:
            zoomBy(game, -game.zoomStep);
            game.camera.setRotation(0.0f);
            break;
        case SDLK_F1: game.debug = !game.debug; break;
        case SDLK_ESCAPE: game.done = true; break;
        default: break;
    }
}

// Remembers which arrows are held; other keys act when pressed.
void handleKey(Showcase& game, SDLKey key, bool pressed) {
    switch (key) {
        case SDLK_LEFT: game.arrows.left = pressed; break;
        case SDLK_RIGHT: game.arrows.right = pressed; break;
        case SDLK_UP: game.arrows.up = pressed; break;
        case SDLK_DOWN: game.arrows.down = pressed; break;
        default:
            if (pressed) handlePress(game, key);
            break;
    }
}

void handleEvents(Showcase& game) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) game.done = true;
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            handleKey(game, event.key.keysym.sym, event.type == SDL_KEYDOWN);
        }
    }
}

// The player's centre in level pixels.
float playerCentreX(Showcase& game) { return game.actors.playerX() + layout::TILE / 2; }
float playerCentreY(Showcase& game) { return game.actors.playerY() + layout::TILE / 2; }

// The cells under a rectangle the player cannot enter: solid props, and
// solid ground (water) but where a deck (the bridge's planks) covers it.
void solidCells(const Showcase& game, float x, float y, float w, float h,
                std::vector<std::pair<int, int>>& cells) {
    const TMXLoader& level = game.level;
    std::vector<std::pair<int, int>> ground, decks;
    level.cellsIn(game.layers.props, SOLID, x, y, w, h, cells);
    level.cellsIn(game.layers.ground, SOLID, x, y, w, h, ground);
    level.cellsIn(game.layers.bridge, DECK, x, y, w, h, decks);
    for (const auto& cell : ground) {
        if (std::find(decks.begin(), decks.end(), cell) == decks.end()) cells.push_back(cell);
    }
}

// The camera on the player's centre, in whole pixels so that the tiles stay
// sharp at zoom 1, kept where it shows nothing outside the map's picture.
void follow(Showcase& game) {
    int mapX, mapY, mapW, mapH;
    game.level.getPixelBounds(mapX, mapY, mapW, mapH);
    game.camera.setTarget(std::floor(playerCentreX(game)), std::floor(playerCentreY(game)));
    game.camera.clampTo(mapX, mapY, mapW, mapH);
}

// The level saved again (the loader looks a few times a second) takes the
// old one's place; a refused one leaves the old one, and the reason is said
// once. A new level without a layer the showcase uses is drawn whole, with
// nothing solid.
void reloadLevel(Showcase& game) {
    if (game.level.reloadIfChanged()) {
        game.levelProblem.clear();
        std::cout << "Showcase: level reloaded" << std::endl;
        if (!findLayers(game))
            std::cout << "Showcase: the level lacks a layer it uses" << std::endl;
    } else if (game.level.problem() != game.levelProblem) {
        game.levelProblem = game.level.problem();
        if (!game.levelProblem.empty()) {
            std::cout << "Showcase: the saved level is refused, the old one stays" << std::endl;
            // A refused level's "Warning:" line is in the log already (the
            // problem keeps it); only a file that cannot be read or parsed,
            // which the log leaves silent, is said here.
            if (game.levelProblem.rfind("Warning", 0) != 0)
                std::cout << "Showcase: " << game.levelProblem << std::endl;
        }
    }
}

void update(Showcase& game, double ms) {
    reloadLevel(game);
    const Arrows& a = game.arrows;
    game.actors.steer(a.left, a.right, a.up, a.down);
    game.actors.update(std::min(ms, LONGEST_STEP_MS),
                       [&game](float x, float y, float w, float h, auto& cells) {
                           solidCells(game, x, y, w, h, cells);
                       });
    follow(game);
}

// Draw -----------------------------------------------------------------------

// What the panel reports: the level's layers, and where the player stands in
// the level's own terms (its cell and the top layer's tile there).
Panel::Status statusOf(Showcase& game) {
    Panel::Status status;
    for (int i = 0; i < game.level.getNumLayers(); ++i) {
        status.layers.push_back(game.level.getLayerName(i));
    }
    const float centreX = playerCentreX(game);
    const float centreY = playerCentreY(game);
    game.level.convertWorldToCell(centreX, centreY, status.playerCol, status.playerRow);
    status.topTile = game.level.getCellFromWorld(centreX, centreY);
    status.playerX = game.actors.playerX();
    status.playerY = game.actors.playerY();
    const quimbara::Camera2D& camera = game.camera;
    status.cameraX = int(camera.targetX());
    status.cameraY = int(camera.targetY());
    status.zoom = camera.zoom();
    status.rotation = camera.rotation();
    const float w = camera.windowWidth(), h = camera.windowHeight();
    for (const auto& [sx, sy] : {std::pair{0.0f, 0.0f}, {w, 0.0f}, {w, h}, {0.0f, h}}) {
        float x, y;
        camera.screenToWorld(sx, sy, x, y);
        status.view.emplace_back(x, y);
    }
    status.hits = game.actors.playerHits();
    status.sprites = game.actors.count();
    return status;
}

// The debug view, in level pixels: every sprite's box and the player's feet,
// the solid cells round the feet, and the trigger objects.
void drawDebugShapes(Showcase& game) {
    game.actors.drawBoxes(DEBUG_BOX_COLOUR);
    float x, y, w, h;
    game.actors.playerFeet(x, y, w, h);
    std::vector<std::pair<int, int>> cells;
    solidCells(game, x - DEBUG_REACH, y - DEBUG_REACH, w + 2 * DEBUG_REACH, h + 2 * DEBUG_REACH,
               cells);
    quimbara::Shapes::Points corners;
    for (const auto& [col, row] : cells) {
        game.level.getCellOutline(col, row, corners);
        quimbara::Shapes::outlinePolygon(corners, DEBUG_SOLID_COLOUR);
    }
    game.level.drawObjectShapes(TRIGGERS, DEBUG_TRIGGER_COLOUR);
}

// The level area shows the level through the camera: the level and the
// sprites share level pixels, which the camera's transform places, and only
// the cells the camera can see are drawn. Those cells are whole, so the last
// ones reach past the area; the scissor keeps them (and sprites and shapes
// there) off the panel and the strip. The sprites' batch is drawn before the
// scissor goes, since a batch is drawn at its end.
void drawLevelArea(Showcase& game) {
    const quimbara::Camera2D& camera = game.camera;
    glEnable(GL_SCISSOR_TEST);
    // The scissor box counts y from the window's bottom.
    glScissor(0, layout::WINDOW_HEIGHT - layout::AREA_HEIGHT, layout::AREA_WIDTH,
              layout::AREA_HEIGHT);
    glPushMatrix();
    camera.apply();
    // The sprites go between the level's layers: over the ground, props and
    // bridge, under the treetops, which hide them.
    const int layers = static_cast<int>(game.level.getMap().layers.size());
    game.level.drawLayers(0, game.layers.top - 1, camera);
    CImage::beginBatch();
    game.actors.draw();
    CImage::endBatch();
    game.level.drawLayers(game.layers.top, layers - 1, camera);
    if (game.debug) drawDebugShapes(game);
    glPopMatrix();
    glDisable(GL_SCISSOR_TEST);
}

// The panel's minimap, markers and text in one batch: a few texture runs
// instead of a draw per glyph.
void drawPanel(Showcase& game) {
    CImage::beginBatch();
    game.panel.draw(statusOf(game));
    CImage::endBatch();
}

void draw(Showcase& game, const quimbara::Window& window) {
    glClear(GL_COLOR_BUFFER_BIT);
    drawLevelArea(game);
    drawPanel(game);
    window.swap();
}

// Runs until Escape or a quit event, at most one frame per FRAME_MS (in the
// browser, one per displayed frame; runMainLoop does not return there).
void run(Showcase& game, const quimbara::Window& window) {
    Uint32 last = SDL_GetTicks();
    quimbara::runMainLoop(
        [&game, &window, last]() mutable {
            handleEvents(game);
            const Uint32 now = SDL_GetTicks();
            update(game, now - last);
            last = now;
            draw(game, window);
            return !game.done;
        },
        FRAME_MS);
}

}  // namespace

// Set-up, the loop, shut-down. Status 0 after Escape or closing the window,
// 1 when the window cannot be opened or a data file cannot be loaded.
int main(int, char**) {
    int status = 1;
    quimbara::Window window;
    if (openWindow(window)) {
        // The game's objects go before the window closes its OpenGL context.
        Showcase game;
        if (load(game)) {
            run(game, window);
            status = 0;
        }
        game.level.cleanup();  // the loader's frame sheets; the textures stay cached
    }
    window.close();
    SDL_Quit();
    return status;
}
