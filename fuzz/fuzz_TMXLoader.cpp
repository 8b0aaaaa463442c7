// Feeds arbitrary bytes to TMXLoader::loadMap as a TMX file, then draws the
// map (its last layer, all of it, views of it and what odd cameras see),
// queries cells, cell shapes, collisions and object shapes inside, at the
// edges and far outside it, and outlines its object groups. Tileset images
// and external tilesets it may name are in place (TmxFiles.h).
//
// The loader refuses documents nested deeper than its parser can recurse,
// measured by XmlNesting before parsing. Whatever that measure accepts is
// checked against the nesting of the parsed document: a measure that fell
// short would let a deep document through to the recursive parser.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "Camera2D.h"
#include "FuzzSupport.h"
#include "TMXLoader.h"
#include "TMXXml.h"
#include "TmxFiles.h"
#include "XmlNesting.h"

namespace {

const std::string& mapPath() {
    static const std::string path = fuzzsupport::scratchName("map", ".tmx");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXLoader: %s\n", what);
    std::abort();
}

// Levels of elements that hold content, as XmlNesting counts them.
int contentDepth(const TiXmlNode* node) {
    int deepest = 0;
    for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
        if (child->ToElement() != nullptr && child->FirstChild() != nullptr)
            deepest = std::max(deepest, 1 + contentDepth(child));
    return deepest;
}

void checkNestingMeasure(const uint8_t* data, size_t size) {
    XmlNesting nesting;
    nesting.feed(reinterpret_cast<const char*>(data), size);
    // Only documents the loader would parse, parsed as it parses them (its
    // text made safe first); deeper ones it refuses unread.
    tmxxml::Document doc;
    std::string refusal;
    if (tmxxml::parseDocument(mapPath(), doc, refusal) != tmxxml::Parse::Parsed) return;
    if (contentDepth(&doc.tree()) > nesting.deepest())
        fail("nesting measured below the parsed depth");
}

// Rectangles a game might ask about and some no game should: inside,
// across the map's corner, huge, of no area, not numbers.
struct Rect {
    float x, y, w, h;
};
const Rect kRects[] = {
    {0, 0, 64, 64},   {-40, -30, 200, 150}, {-1e30f, -1e30f, 3e30f, 3e30f}, {5, 5, 0, 0},
    {NAN, 0, 10, 10}, {0, 0, INFINITY, 10}, {-FLT_MAX, 0, FLT_MAX, 1}};

// The cells cellsIn reports hold tiles, and come row by row, once each.
void checkCells(const TMXLoader& loader, int layer, const std::vector<std::pair<int, int>>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) {
        if (loader.getGid(layer, cells[i].first, cells[i].second) == 0) fail("an empty cell found");
        const auto key = [&](size_t k) { return std::make_pair(cells[k].second, cells[k].first); };
        if (i > 0 && !(key(i - 1) < key(i))) fail("cells out of order or repeated");
    }
}

void queryCollisions(TMXLoader& loader) {
    std::vector<std::pair<int, int>> cells;
    std::vector<TMXObject> shapes;
    for (int layer = -1; layer <= loader.getNumLayers(); ++layer) {
        for (const Rect& r : kRects) {
            loader.cellsIn(layer, r.x, r.y, r.w, r.h, cells);
            checkCells(loader, layer, cells);
            loader.cellsIn(layer, "solid", r.x, r.y, r.w, r.h, cells);
            checkCells(loader, layer, cells);
        }
        loader.cellsIn(layer, 0, 0, 64, 64, cells);
        for (const auto& cell : cells) loader.tileShapes(layer, cell.first, cell.second, shapes);
        loader.tileShapes(layer, INT32_MIN, INT32_MAX, shapes);
    }
    std::vector<const TMXObject*> found;
    for (const TMXLayer& layer : loader.getMap().layers) {
        if (layer.type != TMXLayerType::Objects) continue;
        for (const Rect& r : kRects) loader.objectsIn(layer.name, r.x, r.y, r.w, r.h, found);
        loader.drawObjectShapes(layer.name, 0xFF00FF00u);
    }
}

void query(TMXLoader& loader) {
    const int columns = loader.getNumMapColumns(), rows = loader.getNumMapRows();
    const int cells[][2] = {{0, 0},   {columns - 1, rows - 1}, {columns, rows},
                            {-1, -1}, {INT32_MAX, INT32_MAX},  {INT32_MIN, 0}};
    std::vector<std::pair<float, float>> corners;
    for (const auto& c : cells) {
        loader.getCell(c[0], c[1]);
        float x = 0, y = 0;
        loader.getCenter(c[0], c[1], x, y);
        loader.getCellCenter(c[0], c[1], x, y);
        loader.getCellOutline(c[0], c[1], corners);
        if (corners.size() != 4 && corners.size() != 6) fail("a cell outline of odd size");
    }
    queryCollisions(loader);
    const float positions[] = {0.0f, -0.5f, 1e30f, -1e30f, FLT_MAX, NAN, INFINITY};
    for (float p : positions) {
        loader.getCellFromWorld(p, p);
        int col = 0, row = 0;
        loader.convertWorldToCell(p, -p, col, row);
    }
}

// The whole map, and views of it: one over its corner, one far off it, and
// one reaching over the int range; and ranges of its layers through a view,
// two taken from the input's last bytes (so that the fuzzer varies them)
// and the extremes.
void drawEveryWay(TMXLoader& loader, const uint8_t* data, size_t size) {
    loader.drawAllLayers();
    loader.drawAllLayers(-40, -30, 200, 150);
    loader.drawAllLayers(INT32_MIN / 2, INT32_MAX / 2, 64, 64);
    loader.drawAllLayers(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    const int first = size > 0 ? int8_t(data[size - 1]) % 8 : 0;
    const int last = size > 1 ? int8_t(data[size - 2]) % 8 : 0;
    const int ranges[][2] = {{first, last}, {last, first}, {INT32_MIN, INT32_MAX}, {0, 0}};
    for (const auto& r : ranges) loader.drawLayers(r[0], r[1], -40, -30, 200, 150);
    quimbara::Camera2D camera(640, 480);
    camera.setZoom(0.001f);
    camera.setRotation(45);
    loader.drawAllLayers(camera);
    camera.setTarget(1e30f, -1e30f);
    camera.setZoom(1e6f);
    loader.drawLayers(0, 1, camera);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::openGLContext() || !fuzzsupport::prepareTilesets()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(mapPath(), data, size)) return 0;
    TMXLoader loader;
    loader.loadMap(mapPath().c_str());
    loader.draw();
    drawEveryWay(loader, data, size);
    query(loader);
    // A second map into the same loader, as a level change would.
    loader.loadMap(mapPath().c_str());
    loader.draw();
    loader.cleanup();
    loader.draw();
    checkNestingMeasure(data, size);
    return 0;
}
