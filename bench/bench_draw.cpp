// One frame of a 128 x 96-cell TMX map (8-pixel tiles: the whole 1024 x 768
// window) plus 2,000 sprites, drawn by the base, against a bare loop that
// issues the same OpenGL calls for the same quads from a precomputed list.
// "draw/frame" times the frame until the renderer has finished it, in the
// processor time of all threads; "draw/calls" times only the issuing of the
// calls, in the drawing thread's time (the finish is left out). The two
// loops must draw the same picture.
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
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

struct Scene {
    TMXLoader map;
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
        }
    }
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
void drawBare(const Scene& s);

std::vector<unsigned char> readFrame() {
    std::vector<unsigned char> rgba(1024 * 768 * 4);
    glFinish();
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The comparison is only fair if both loops draw the same picture.
bool samePicture(Scene& s) {
    drawWithBase(s);
    const std::vector<unsigned char> base = readFrame();
    drawBare(s);
    return readFrame() == base;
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
void drawBare(const Scene& s) {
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

// The whole frame counts the renderer's threads too; the issuing alone is
// the drawing thread's time, the finish left out.
bool addDrawCase(const char* name, bool wholeFrame, const char* reference) {
    bench::Case c;
    c.name = name;
    c.reference = reference;
    c.maxRatio = 1.10;
    c.clock = wholeFrame ? bench::Clock::PROCESS : bench::Clock::THREAD;
    // A frame takes about 0.1 s: a repetition needs a good number of them.
    c.minSeconds = 4;
    c.inputs = [] { return scene() ? std::string() : std::string("cannot build the scene"); };
    c.check = [] {
        return samePicture(readyScene()) ? std::string()
                                         : std::string("the two loops drew different pictures");
    };
    if (wholeFrame) {
        c.ours = [] {
            drawWithBase(readyScene());
            glFinish();
        };
        c.ref = [] {
            drawBare(readyScene());
            glFinish();
        };
    } else {
        c.ours = [] { drawWithBase(readyScene()); };
        c.ref = [] { drawBare(readyScene()); };
        c.settle = [] { glFinish(); };
    }
    return bench::addCase(c);
}

const bool frame =
    addDrawCase("draw/frame", true,
                "TMXLoader::draw of 128x96 cells + 2000 CSprite::draw, until glFinish; "
                "ref: the same OpenGL calls from a list of quads");
const bool calls = addDrawCase("draw/calls", false,
                               "the same frame, issuing the calls only (glFinish not timed); "
                               "ref: the same OpenGL calls from a list of quads");

}  // namespace
