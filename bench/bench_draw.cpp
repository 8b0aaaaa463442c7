// One frame of a 128 x 96-cell TMX map (8-pixel tiles: the whole 1024 x 768
// window) plus 2,000 sprites, drawn by the base, against a bare loop that
// issues the same OpenGL calls for the same quads from a precomputed list.
// "draw/frame" times the frame until the renderer has finished it, in the
// processor time of all threads; "draw/calls" times only the issuing of the
// calls, in the drawing thread's time (the finish is left out). The two
// loops must draw the same picture.
//
// "draw/batched-frame" and "draw/batched-calls" draw the same quads (the
// tiles as frames of one sheet, then the sprites) inside a CImage batch,
// against a loop written for the job: vertex arrays filled from the list of
// quads and drawn with one call per texture. All three pictures must match.
//
// "draw/view-frame" and "draw/view-calls" draw the frame as a game would with
// the fast paths: the map through a view of the window (compiled blocks of
// cells), the sprites in one batch; against the same quads in per-quad
// immediate mode. The pictures must match.
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CImage.h"
#include "CMultiImage.h"
#include "CSprite.h"
#include "TMXLoader.h"
#include "TextureManager.h"
#include "TmxMaps.h"

namespace {

constexpr int kColumns = 128, kRows = 96;
constexpr int kSprites = 2000;
constexpr int kSpriteSize = 32, kSheetSide = 128, kSheetColumns = kSheetSide / kSpriteSize;
const char* const kSheet = "data/bench_sprites.png";
const char* const kTileset = "data/maps/bench_tiles.png";

// Everything one quad of the frame needs, as the base's drawFrame uses it.
struct Quad {
    GLuint texture;
    float x, y, pivotX, pivotY, xScale, w, h, u1, v1, u2, v2;
};

// One cell of the map drawn as a frame of the tile sheet.
struct Cell {
    float x, y;
    int frame;
};

struct Scene {
    TMXLoader map;
    CMultiImage tileSheet;
    std::vector<Cell> cells;
    std::vector<std::unique_ptr<CSprite>> sprites;
    std::vector<Quad> quads;
    bool ready = false;
};

// Frame k of a sheet cut into a grid of `columns` cells of `cell` pixels.
void frameRect(int k, int columns, int cell, int sheet, Quad& q) {
    const float step = static_cast<float>(cell) / sheet;
    q.u1 = static_cast<float>(k % columns) * step;
    q.v1 = static_cast<float>(k / columns) * step;
    q.u2 = q.u1 + step;
    q.v2 = q.v1 + step;
}

// Texture names come from the cache, the only place that keeps them.
GLuint textureOf(const char* path) { return TextureManager::getInstance()->findTexture(path); }

void addTileQuads(const bench::TmxMap& tmx, Scene& scene) {
    const GLuint texture = textureOf(kTileset);
    const int tile = bench::kTmxTileSize;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const int gid = tmx.gids[row * kColumns + col];
            if (gid == 0) continue;
            Quad q{texture,
                   float(col * tile),
                   float(row * tile),
                   tile / 2.0f,
                   tile / 2.0f,
                   1,
                   float(tile),
                   float(tile),
                   0,
                   0,
                   0,
                   0};
            frameRect(gid - 1, bench::kTmxTilesetSide / tile, tile, bench::kTmxTilesetSide, q);
            scene.quads.push_back(q);
            scene.cells.push_back(Cell{q.x, q.y, gid - 1});
        }
    }
}

bool loadTileSheet(Scene& scene) {
    const int columns = bench::kTmxTilesetSide / bench::kTmxTileSize;
    return scene.tileSheet.loadMultiImage(kTileset, bench::kTmxTileSize, bench::kTmxTileSize, 0, 0,
                                          0, 0, columns, columns, bench::kTmxTilesetTiles);
}

// Sprites at random places, frames and facings; the quads follow the same
// choices.
bool addSprites(Scene& scene) {
    if (!bench::fileExists(kSheet) &&
        !bench::writePng(kSheet, kSheetSide, kSheetSide,
                         bench::checkerPixels(kSheetSide, kSheetSide, kSpriteSize)))
        return false;
    bench::Random random(99);
    const int frames = kSheetColumns * kSheetColumns;
    for (int i = 0; i < kSprites; ++i) {
        auto sprite = std::make_unique<CSprite>();
        if (!sprite->loadSprite(kSheet, kSpriteSize, kSpriteSize, 0, 0, 0, 0, kSheetColumns,
                                kSheetColumns, frames))
            return false;
        const float x = static_cast<float>(random.between(0, 1024 - kSpriteSize));
        const float y = static_cast<float>(random.between(0, 768 - kSpriteSize));
        const int frame = random.between(0, frames - 1);
        const bool mirror = random.between(0, 1) == 1;
        sprite->setPosition(x, y);
        sprite->setCurrentFrame(frame);
        sprite->setMirror(mirror);
        scene.sprites.push_back(std::move(sprite));
    }
    const GLuint texture = textureOf(kSheet);
    bench::Random again(99);
    for (int i = 0; i < kSprites; ++i) {
        const float x = static_cast<float>(again.between(0, 1024 - kSpriteSize));
        const float y = static_cast<float>(again.between(0, 768 - kSpriteSize));
        const int frame = again.between(0, frames - 1);
        const bool mirror = again.between(0, 1) == 1;
        const float half = kSpriteSize / 2.0f;
        Quad q{texture,
               x,
               y,
               half,
               half,
               mirror ? -1.0f : 1.0f,
               float(kSpriteSize),
               float(kSpriteSize),
               0,
               0,
               0,
               0};
        frameRect(frame, kSheetColumns, kSpriteSize, kSheetSide, q);
        scene.quads.push_back(q);
    }
    return true;
}

void drawWithBase(Scene& s);
void drawBare(Scene& s);

// The comparison is only fair if both loops draw the same picture.
bool samePicture(Scene& s) {
    drawWithBase(s);
    const std::vector<unsigned char> base = bench::readWindow();
    drawBare(s);
    return bench::readWindow() == base;
}

// Built once per process: loading 2,000 sprites is not what is timed.
Scene* scene() {
    static Scene s;
    if (s.ready) return &s;
    if (!bench::openGL()) return nullptr;
    const bench::TmxMap tmx = bench::makeTmxMap(kColumns, kRows, bench::LayerFormat::BASE64);
    if (tmx.path.empty()) return nullptr;
    bench::SilentStdout quiet;
    if (!s.map.loadMap(tmx.path.c_str()) || !bench::loadedMatches(s.map, tmx)) return nullptr;
    if (!loadTileSheet(s)) return nullptr;
    addTileQuads(tmx, s);
    if (!addSprites(s)) return nullptr;
    s.ready = true;
    return &s;
}

void drawWithBase(Scene& s) {
    glClear(GL_COLOR_BUFFER_BIT);
    s.map.draw();
    for (auto& sprite : s.sprites) sprite->draw();
}

// The calls of CMultiImage::drawFrame, in its order, with nothing around them.
void drawBare(Scene& s) {
    glClear(GL_COLOR_BUFFER_BIT);
    for (const Quad& q : s.quads) {
        if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, q.texture);
        glPushMatrix();
        glTranslatef(q.pivotX, q.pivotY, 0);
        glTranslatef(q.x, q.y, 0);
        glRotatef(0, 0, 0, 1);
        glScalef(q.xScale, 1, 1);
        glTranslatef(-q.pivotX, -q.pivotY, 0);
        glBegin(GL_QUADS);
        glTexCoord2f(q.u1, q.v1);
        glVertex3f(0, 0, 0);
        glTexCoord2f(q.u2, q.v1);
        glVertex3f(q.w, 0, 0);
        glTexCoord2f(q.u2, q.v2);
        glVertex3f(q.w, q.h, 0);
        glTexCoord2f(q.u1, q.v2);
        glVertex3f(0, q.h, 0);
        glEnd();
        glPopMatrix();
    }
}

Scene& readyScene() { return *scene(); }

// The map through a view of the whole window, then the sprites in a batch.
void drawFastPaths(Scene& s) {
    glClear(GL_COLOR_BUFFER_BIT);
    s.map.drawAllLayers(0, 0, 1024, 768);
    CImage::beginBatch();
    for (auto& sprite : s.sprites) sprite->draw();
    CImage::endBatch();
}

// The tiles as frames of their sheet, then the sprites, inside a batch or
// (for the picture check) drawn immediately.
void drawThroughBase(Scene& s, bool batched) {
    glClear(GL_COLOR_BUFFER_BIT);
    if (batched) CImage::beginBatch();
    for (const Cell& cell : s.cells) {
        s.tileSheet.setPosition(cell.x, cell.y);
        s.tileSheet.drawFrame(cell.frame);
    }
    for (auto& sprite : s.sprites) sprite->draw();
    if (batched) CImage::endBatch();
}

// A batch written for this frame alone: positions (pivot, mirror) and
// texture coordinates filled from the list, one glDrawArrays per run of
// quads of one texture.
struct HandArrays {
    std::vector<GLfloat> positions, texCoords;

    void add(const Quad& q) {
        const float corners[4][2] = {{0, 0}, {q.w, 0}, {q.w, q.h}, {0, q.h}};
        const float uvs[4][2] = {{q.u1, q.v1}, {q.u2, q.v1}, {q.u2, q.v2}, {q.u1, q.v2}};
        for (int k = 0; k < 4; ++k) {
            positions.push_back((corners[k][0] - q.pivotX) * q.xScale + q.pivotX + q.x);
            positions.push_back(corners[k][1] + q.y);
            texCoords.push_back(uvs[k][0]);
            texCoords.push_back(uvs[k][1]);
        }
    }

    void draw(GLuint texture) {
        if (positions.empty()) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        glVertexPointer(2, GL_FLOAT, 0, positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(positions.size() / 2));
        positions.clear();
        texCoords.clear();
    }
};

void drawHandArrays(Scene& s) {
    static HandArrays arrays;
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    GLuint texture = s.quads.empty() ? 0 : s.quads.front().texture;
    for (const Quad& q : s.quads) {
        if (q.texture != texture) arrays.draw(texture);
        texture = q.texture;
        arrays.add(q);
    }
    arrays.draw(texture);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// The batch must draw what the immediate path and the hand-written arrays
// draw.
std::string batchedPictureCheck() {
    Scene& s = readyScene();
    drawThroughBase(s, false);
    const std::vector<unsigned char> immediate = bench::readWindow();
    drawThroughBase(s, true);
    const std::vector<unsigned char> batched = bench::readWindow();
    drawHandArrays(s);
    if (batched != immediate) return "the batch drew another picture than immediate drawing";
    if (bench::readWindow() != batched)
        return "the batch and the hand-written arrays drew different pictures";
    return "";
}

// Each pair of frames is timed on two clocks: the whole frame counts the
// renderer's threads too (glFinish timed); the issuing alone is the drawing
// thread's time, the finish left out.
using Frame = void (*)(Scene&);

bool addFrameCase(const char* name, bool wholeFrame, double maxRatio, const char* reference,
                  std::string (*check)(), Frame ours, Frame ref) {
    bench::Case c;
    c.name = name;
    c.reference = reference;
    c.maxRatio = maxRatio;
    c.clock = wholeFrame ? bench::Clock::PROCESS : bench::Clock::THREAD;
    // A frame takes about 0.1 s: a repetition needs a good number of them.
    c.minSeconds = 4;
    c.inputs = [] { return scene() ? std::string() : std::string("cannot build the scene"); };
    c.check = check;
    c.ours = [ours, wholeFrame] {
        ours(readyScene());
        if (wholeFrame) glFinish();
    };
    c.ref = [ref, wholeFrame] {
        ref(readyScene());
        if (wholeFrame) glFinish();
    };
    if (!wholeFrame) c.settle = [] { glFinish(); };
    return bench::addCase(c);
}

std::string basePictureCheck() {
    return samePicture(readyScene()) ? std::string()
                                     : std::string("the two loops drew different pictures");
}

// The view and the batch must draw what per-quad immediate mode draws.
std::string fastPictureCheck() {
    Scene& s = readyScene();
    drawFastPaths(s);
    const std::vector<unsigned char> fast = bench::readWindow();
    drawBare(s);
    return bench::readWindow() == fast
               ? std::string()
               : std::string("the view and batch drew another picture than immediate mode");
}

void drawBatched(Scene& s) { drawThroughBase(s, true); }

// The batch reads the colour and the matrix of every quad (two glGetFloatv,
// about 22 ns each on Mesa, 0.65 ms for the frame's 14,288 quads) and
// transforms its corners in full, which the hand-written loop, knowing its
// quads, skips: issuing the calls may cost half as much again, the finished
// frame no more than the usual margin.
constexpr double kBatchedCallsTarget = 1.50;
// The fast paths must beat per-quad immediate mode by 2.5x on the whole
// frame (filling the sprites' pixels is most of what remains) and by 10x on
// the drawing thread, which is what a game's thread pays for on a GPU.
constexpr double kFastFrameTarget = 1 / 2.5;
constexpr double kFastCallsTarget = 1 / 10.0;

const bool frame = addFrameCase("draw/frame", true, 1.10,
                                "TMXLoader::draw of 128x96 cells + 2000 CSprite::draw, until "
                                "glFinish; ref: the same OpenGL calls from a list of quads",
                                basePictureCheck, drawWithBase, drawBare);
const bool calls = addFrameCase("draw/calls", false, 1.10,
                                "the same frame, issuing the calls only (glFinish not timed); "
                                "ref: the same OpenGL calls from a list of quads",
                                basePictureCheck, drawWithBase, drawBare);

const bool batchedFrame = addFrameCase(
    "draw/batched-frame", true, 1.10,
    "the tiles as 12288 CMultiImage::drawFrame + 2000 CSprite::draw in one batch, until "
    "glFinish; ref: vertex arrays filled from the list of quads, one glDrawArrays per texture",
    batchedPictureCheck, drawBatched, drawHandArrays);
const bool batchedCalls =
    addFrameCase("draw/batched-calls", false, kBatchedCallsTarget,
                 "the same batched frame, issuing the calls only (glFinish not timed); ref: "
                 "the same hand-written arrays",
                 batchedPictureCheck, drawBatched, drawHandArrays);

const bool viewFrame =
    addFrameCase("draw/view-frame", true, kFastFrameTarget,
                 "TMXLoader::drawAllLayers(view of the window) + 2000 CSprite::draw in one "
                 "batch, until glFinish; ref: the same quads in per-quad immediate mode",
                 fastPictureCheck, drawFastPaths, drawBare);
const bool viewCalls =
    addFrameCase("draw/view-calls", false, kFastCallsTarget,
                 "the same fast frame, issuing the calls only (glFinish not timed); ref: the "
                 "same quads in per-quad immediate mode",
                 fastPictureCheck, drawFastPaths, drawBare);

}  // namespace
