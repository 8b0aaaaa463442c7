// Quimbara showcase: one 800 x 600 window that uses every part of the game
// base. A TMX level of four layers (CSV and base64 data, an external .tsx
// tileset and an embedded one, a tile flipped by its gid's flag), larger than
// the window, is seen through a camera that follows the player: only what the
// camera sees is drawn, with drawLayers(view), the sprites between the last
// layer (treetops) and the others. The player and patrolling slimes are
// CSprites that move and animate through update(), shown in their "hit"
// frames while their boxes touch; they and the panel's text are drawn in
// sprite batches. A text tile map is the minimap, framing what the camera
// shows; text in the bitmap font shows each alignment flag. The arrow keys
// move the player; Escape or closing the window quits.
//
// Data paths are relative to the working directory, which must be bin/
// (scripts/run.sh showcase starts it there): the TMX loader opens tilesets
// at "data/maps/" + their source, so the level's files sit in data/maps/.

#include <algorithm>
#include <iostream>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include "Actors.h"
#include "CImage.h"
#include "Layout.h"
#include "Panel.h"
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

// The arrow keys held down.
struct Arrows {
    bool left = false, right = false, up = false, down = false;
};

// The level pixel shown at the level area's top-left corner.
struct Camera {
    int x = 0, y = 0;
};

// Everything the showcase runs on.
struct Showcase {
    TMXLoader level;
    Actors actors;
    Panel panel;
    Arrows arrows;
    Camera camera;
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

// Loads every file; a missing one most likely means the wrong working directory.
bool load(Showcase& game) {
    const bool loaded = game.level.loadMap(LEVEL) && game.actors.load(SPRITE_SHEET) &&
                        game.panel.load(FONT_SHEET, MINIMAP_SHEET, MINIMAP_MAP, MARKER_IMAGE);
    if (!loaded) {
        std::cout << "Showcase: data files missing; run it from the bin/ directory" << std::endl;
    }
    return loaded;
}

// Update ---------------------------------------------------------------------

// Remembers which arrows are held; Escape ends the run.
void handleKey(Showcase& game, SDLKey key, bool pressed) {
    switch (key) {
        case SDLK_LEFT: game.arrows.left = pressed; break;
        case SDLK_RIGHT: game.arrows.right = pressed; break;
        case SDLK_UP: game.arrows.up = pressed; break;
        case SDLK_DOWN: game.arrows.down = pressed; break;
        case SDLK_ESCAPE:
            if (pressed) game.done = true;
            break;
        default: break;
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

// One axis of the camera: the level area's middle on the player's centre,
// kept between the map's edges so the area never shows anything outside the
// map. Whole pixels, so the tiles stay sharp.
int follow(float centre, int areaSize, int mapStart, int mapSize) {
    const int last = std::max(mapStart, mapStart + mapSize - areaSize);
    return std::clamp(int(centre) - areaSize / 2, mapStart, last);
}

// The camera follows the player, within the map's picture.
Camera cameraOn(Showcase& game) {
    int mapX, mapY, mapW, mapH;
    game.level.getPixelBounds(mapX, mapY, mapW, mapH);
    Camera camera;
    camera.x = follow(playerCentreX(game), layout::AREA_WIDTH, mapX, mapW);
    camera.y = follow(playerCentreY(game), layout::AREA_HEIGHT, mapY, mapH);
    return camera;
}

void update(Showcase& game, double ms) {
    const Arrows& a = game.arrows;
    game.actors.steer(a.left, a.right, a.up, a.down);
    game.actors.update(std::min(ms, LONGEST_STEP_MS));
    game.camera = cameraOn(game);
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
    status.cameraX = game.camera.x;
    status.cameraY = game.camera.y;
    status.hits = game.actors.playerHits();
    status.sprites = game.actors.count();
    return status;
}

// The level area shows the level from the camera: the level and the sprites
// share level pixels, moved by (-camera) so the camera's pixel lands on the
// area's top-left corner, and only the cells the area can see are drawn.
// Those cells are whole, so the last ones reach past the area; the scissor
// keeps them (and sprites there) off the panel and the strip. The sprites'
// batch is drawn before the scissor goes, since a batch is drawn at its end.
void drawLevelArea(Showcase& game) {
    const Camera& camera = game.camera;
    glEnable(GL_SCISSOR_TEST);
    // The scissor box counts y from the window's bottom.
    glScissor(0, layout::WINDOW_HEIGHT - layout::AREA_HEIGHT, layout::AREA_WIDTH,
              layout::AREA_HEIGHT);
    glPushMatrix();
    glTranslatef(-camera.x, -camera.y, 0.0f);
    // The sprites go between the level's layers: over the ground, props and
    // bridge, under the treetops (the last layer), which hide them.
    const int layers = static_cast<int>(game.level.getMap().layers.size());
    game.level.drawLayers(0, layers - 2, camera.x, camera.y, layout::AREA_WIDTH,
                          layout::AREA_HEIGHT);
    CImage::beginBatch();
    game.actors.draw();
    CImage::endBatch();
    game.level.drawLayers(layers - 1, layers - 1, camera.x, camera.y, layout::AREA_WIDTH,
                          layout::AREA_HEIGHT);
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

// Runs until Escape or a quit event, at most one frame per FRAME_MS.
void run(Showcase& game, const quimbara::Window& window) {
    Uint32 last = SDL_GetTicks();
    while (!game.done) {
        handleEvents(game);
        const Uint32 now = SDL_GetTicks();
        update(game, now - last);
        last = now;
        draw(game, window);
        const Uint32 spent = SDL_GetTicks() - now;
        if (spent < FRAME_MS) SDL_Delay(FRAME_MS - spent);
    }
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
