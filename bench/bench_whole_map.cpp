// TMXLoader::drawAllLayers of a whole dense level (3 full layers of 128 x
// 96 cells of 16-pixel tiles, 36,864 tiles) against the same quads prebuilt
// once into one client-side vertex array for the one texture and drawn with
// one glDrawArrays: what a game that compiles its level by hand would draw.
// Both must give the same pixels.
#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "TMXLoader.h"

namespace {

constexpr int kColumns = 128, kRows = 96, kLayers = 3, kTile = 16;
constexpr int kSheetSide = 256, kSheetColumns = kSheetSide / kTile;

struct Level {
    std::unique_ptr<TMXLoader> loader;
    std::vector<int> gids;  // layer by layer, row by row
    // The reference's quads: x, y and u, v for each corner.
    std::vector<float> positions, texCoords;
};

// Writes the level (CSV layers of random tiles, none empty) and its sheet.
std::string writeLevel(std::vector<int>& gids) {
    const std::string sheet = "data/maps/whole16.png", path = "data/maps/whole_level.tmx";
    if (!bench::writePng(sheet, kSheetSide, kSheetSide,
                         bench::checkerPixels(kSheetSide, kSheetSide, kTile)))
        return "";
    bench::Random random(20261215);
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" "
        "orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
        std::to_string(kColumns) + "\" height=\"" + std::to_string(kRows) +
        "\" tilewidth=\"16\" tileheight=\"16\">\n <tileset firstgid=\"1\" "
        "name=\"tiles\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"256\" "
        "columns=\"16\">\n  <image source=\"whole16.png\" width=\"256\" "
        "height=\"256\"/>\n </tileset>\n";
    for (int layer = 0; layer < kLayers; ++layer) {
        text += " <layer name=\"l" + std::to_string(layer) + "\" width=\"" +
                std::to_string(kColumns) + "\" height=\"" + std::to_string(kRows) +
                "\">\n  <data encoding=\"csv\">";
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int gid = random.between(1, kSheetColumns * kSheetColumns);
            gids.push_back(gid);
            text += (i ? "," : "") + std::to_string(gid);
        }
        text += "</data>\n </layer>\n";
    }
    text += "</map>\n";
    return bench::writeFile(path, text) ? path : "";
}

// The quads a game builds itself: each cell's tile at its place, layer by
// layer, row by row, as fractions of the sheet.
void prebuild(Level& level) {
    for (size_t i = 0; i < level.gids.size(); ++i) {
        const int cell = static_cast<int>(i % (kColumns * kRows));
        const float x = float(cell % kColumns * kTile), y = float(cell / kColumns * kTile);
        const int tile = level.gids[i] - 1;
        const float u = float(tile % kSheetColumns) / kSheetColumns;
        const float v = float(tile / kSheetColumns) / kSheetColumns;
        const float step = 1.0f / kSheetColumns;
        const float corners[4][4] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 1}, {0, 1, 0, 1}};
        for (const auto& c : corners) {
            level.positions.push_back(x + c[0] * kTile);
            level.positions.push_back(y + c[1] * kTile);
            level.texCoords.push_back(u + c[2] * step);
            level.texCoords.push_back(v + c[3] * step);
        }
    }
}

Level& level() {
    static Level level;
    if (level.loader) return level;
    const std::string path = writeLevel(level.gids);
    level.loader.reset(new TMXLoader());
    const bench::SilentStdout quiet;  // the loader prints the grids
    if (path.empty() || !level.loader->loadMap(path.c_str())) {
        level.loader.reset();
        return level;
    }
    prebuild(level);
    return level;
}

void drawOurs() {
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    level().loader->drawAllLayers();
    glFinish();
}

void drawPrebuilt() {
    Level& l = level();
    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, l.loader->getTilesetImage()->getTexture());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, l.positions.data());
    glTexCoordPointer(2, GL_FLOAT, 0, l.texCoords.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(l.positions.size() / 2));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glFinish();
}

bool addWholeMapCase() {
    bench::Case c;
    c.name = "draw/whole-map";
    c.reference =
        "TMXLoader::drawAllLayers of 3 full layers of 128 x 96 16-pixel tiles, finished; "
        "ref: the same quads prebuilt once into one vertex array, one glDrawArrays";
    c.maxRatio = 1.20;
    c.clock = bench::Clock::PROCESS;
    c.inputs = [] {
        if (!bench::openGL()) return std::string("no OpenGL context");
        return level().loader ? std::string() : std::string("cannot load the level");
    };
    c.check = [] {
        drawPrebuilt();
        const std::vector<unsigned char> prebuilt = bench::readWindow();
        drawOurs();
        return bench::readWindow() == prebuilt ? std::string()
                                               : std::string("the level drew other pixels");
    };
    c.ours = drawOurs;
    c.ref = drawPrebuilt;
    return bench::addCase(c);
}

const bool wholeMapCase = addWholeMapCase();

}  // namespace
