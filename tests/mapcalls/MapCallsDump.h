#ifndef QUIMBARA_TESTS_MAPCALLSDUMP_H
#define QUIMBARA_TESTS_MAPCALLSDUMP_H

// Writes every game call's answers for the map a face holds, as text, so
// that the answers of TMXLoader and of the map views can be compared line
// by line. The calls are made through the face's own type (a template, not
// MapGame), so a face that hid or changed one would show. Floats are
// written with enough digits to tell any two apart.
//
// The model (TMXLoader::getMap, a view's map()) only says what to ask:
// the names, ids and gids the map has, and how far its cells reach.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ObjectOutline.h"
#include "TMXMap.h"

namespace mapcalls {

inline std::string num(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The rectangles the collision queries are asked about: the map's own
// extent and parts of it, then hostile ones (not numbers, no area, huge).
struct Rect {
    float x, y, w, h;
};

inline std::vector<Rect> probeRects(const TMXMap& map) {
    const float w = float(std::max(1, map.width * std::max(1, map.tileWidth)));
    const float h = float(std::max(1, map.height * std::max(1, map.tileHeight)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {0, 0, w, h},
        {-w, -h, 3 * w, 3 * h},
        {w / 4, h / 4, w / 2, h / 3},
        {w / 3 + 0.5f, h / 5 - 0.25f, 1, 1},
        {float(map.tileWidth), float(map.tileHeight), float(map.tileWidth), float(map.tileHeight)},
        {w / 2, 0, 0.01f, h},
        {nan, 0, 10, 10},
        {0, nan, 10, 10},
        {0, 0, nan, 10},
        {0, 0, 10, 0},
        {0, 0, -10, 10},
        {0, 0, inf, 10},
        {-1e30f, -1e30f, 1e30f, 1e30f},
        {-1e30f, -1e30f, 2e30f, 2e30f},
        {1e30f, 1e30f, 1, 1}};
}

// The cells a layer's answers are asked for: its stored grid or chunks with
// a border, at most about 48 a side (a large layer is stepped through).
struct CellRange {
    int64_t col0, row0, col1, row1, step;
};

inline CellRange probeCells(const TMXLayer& layer) {
    int64_t col0 = layer.x, row0 = layer.y, col1 = int64_t(layer.x) + layer.width - 1,
            row1 = int64_t(layer.y) + layer.height - 1;
    for (const TMXChunk& chunk : layer.chunks) {
        col0 = std::min<int64_t>(col0, chunk.x), row0 = std::min<int64_t>(row0, chunk.y);
        col1 = std::max(col1, int64_t(chunk.x) + chunk.width - 1);
        row1 = std::max(row1, int64_t(chunk.y) + chunk.height - 1);
    }
    const int64_t span = std::max(col1 - col0, row1 - row0) + 3;
    return {std::max<int64_t>(col0 - 1, INT_MIN), std::max<int64_t>(row0 - 1, INT_MIN),
            std::min<int64_t>(col1 + 1, INT_MAX), std::min<int64_t>(row1 + 1, INT_MAX),
            std::max<int64_t>(1, span / 48)};
}

inline void collectNames(const std::vector<TMXLayer>& layers, std::vector<std::string>& names,
                         std::vector<const TMXObject*>& objects) {
    for (const TMXLayer* layer : layersDepthFirst(layers)) {
        names.push_back(layer->name);
        for (const TMXObject& object : layer->objects) objects.push_back(&object);
    }
}

inline void writeObject(std::ostream& out, const TMXObject* o) {
    if (o == nullptr) {
        out << " null";
        return;
    }
    out << " {" << o->id << " '" << o->name << "' '" << o->type << "' " << num(o->x) << ","
        << num(o->y) << " " << num(o->width) << "x" << num(o->height) << " r" << num(o->rotation)
        << " g" << o->gid << " s" << int(o->shape) << " v" << o->visible << " p";
    for (const TMXPoint& p : o->points) out << " " << num(p.x) << "," << num(p.y);
    out << " props " << o->properties.list.size() << "}";
}

inline void writeProperties(std::ostream& out, const TMXProperties& properties) {
    for (const TMXProperty& p : properties.list) {
        out << " [" << p.name << ":" << int(p.type) << ":" << p.propertyType << "=" << p.value;
        writeProperties(out, p.members);
        out << "]";
    }
}

inline void writeLayer(std::ostream& out, const TMXLayer* layer) {
    if (layer == nullptr) {
        out << " null";
        return;
    }
    out << " {'" << layer->name << "' " << int(layer->type) << " id" << layer->id << " "
        << layer->width << "x" << layer->height << " objects " << layer->objects.size()
        << " children " << layer->layers.size() << "}";
}

template <class Face>
void writeLayers(std::ostream& out, const Face& face, const std::vector<std::string>& names) {
    const int n = face.getNumLayers();
    out << "layers " << n << "\n";
    for (int i : {INT_MIN, -1, n, INT_MAX})
        out << " name " << i << " '" << face.getLayerName(i) << "'\n";
    for (int i = 0; i < n; ++i) out << " name " << i << " '" << face.getLayerName(i) << "'\n";
    for (const std::string& name : names) {
        out << " index '" << name << "' " << face.getLayerIndex(name) << " find";
        writeLayer(out, face.findLayer(name));
        out << " props";
        writeProperties(out, face.getLayerProperties(name));
        out << "\n";
    }
}

template <class Face>
void writeCells(std::ostream& out, const Face& face, const TMXMap& map) {
    out << "tiles " << face.getTileWidth() << "x" << face.getTileHeight() << " map "
        << face.getNumMapColumns() << "x" << face.getNumMapRows() << "\n";
    for (int layer = -1; layer <= face.getNumLayers(); ++layer) {
        const TMXLayer* model = map.findLayer(face.getLayerName(layer));
        const CellRange r = model != nullptr && layer >= 0 && layer < face.getNumLayers()
                                ? probeCells(*model)
                                : CellRange{-2, -2, 2, 2, 1};
        out << "cells of " << layer << "\n";
        for (int64_t row = r.row0; row <= r.row1; row += r.step) {
            for (int64_t col = r.col0; col <= r.col1; col += r.step)
                out << " " << face.getCell(layer, int(col), int(row)) << "/"
                    << face.getGid(layer, int(col), int(row));
            out << "\n";
        }
        out << " far " << face.getCell(layer, INT_MIN, INT_MAX) << " "
            << face.getGid(layer, INT_MAX, INT_MIN) << "\n";
    }
    const double w = double(map.width) * map.tileWidth, h = double(map.height) * map.tileHeight;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<float, float>> points = {
        {-0.5f, -0.5f}, {nan, 0}, {0, nan},    {1e30f, -1e30f},          {-1e30f, 1e30f},
        {3e9f, 3e9f},   {0, 0},   {-1e-6f, 0}, {float(map.tileWidth), 0}};
    for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j)
            points.emplace_back(float(-w / 6 + w * 1.34 * i / 12 + 0.3),
                                float(-h / 6 + h * 1.34 * j / 12 + 0.7));
    out << "world to cell";
    for (const auto& [x, y] : points) {
        int col = 7, row = 7;
        face.convertWorldToCell(x, y, col, row);
        out << " " << col << "," << row;
    }
    out << "\n";
    for (int col : {-1000, -3, -1, 0, 1, 2, 7, 1000}) {
        for (int row : {-1000, -2, 0, 1, 5, 999}) {
            float x = 0, y = 0;
            face.getCellCenter(col, row, x, y);
            std::vector<std::pair<float, float>> corners = {{1, 1}};
            face.getCellOutline(col, row, corners);
            out << " cell " << col << "," << row << " centre " << num(x) << "," << num(y)
                << " outline";
            for (const auto& [cx, cy] : corners) out << " " << num(cx) << "," << num(cy);
            out << "\n";
        }
    }
}

inline std::vector<std::string> boolProperties(const TMXMap& map) {
    std::set<std::string> names = {"solid", "", "no such property"};
    for (const TMXTileset& tileset : map.tilesets)
        for (const TMXTile& tile : tileset.tiles)
            for (const TMXProperty& p : tile.properties.list)
                if (p.type == TMXPropertyType::Bool) names.insert(p.name);
    return {names.begin(), names.end()};
}

template <class Face>
void writeCollisions(std::ostream& out, const Face& face, const TMXMap& map,
                     const std::vector<std::string>& names) {
    const std::vector<Rect> rects = probeRects(map);
    const std::vector<std::string> properties = boolProperties(map);
    std::vector<std::pair<int, int>> cells = {{9, 9}};
    for (int layer = -1; layer <= face.getNumLayers(); ++layer) {
        for (const Rect& r : rects) {
            face.cellsIn(layer, r.x, r.y, r.w, r.h, cells);
            out << "cellsIn " << layer << " " << num(r.x) << " " << num(r.y) << " " << num(r.w)
                << " " << num(r.h) << ":";
            for (const auto& [c, rw] : cells) out << " " << c << "," << rw;
            out << "\n";
            for (const std::string& property : properties) {
                face.cellsIn(layer, property, r.x, r.y, r.w, r.h, cells);
                out << " '" << property << "' " << cells.size() << ":";
                for (const auto& [c, rw] : cells) out << " " << c << "," << rw;
                out << "\n";
            }
        }
    }
    // The shapes of the cells the whole map's rectangle finds, a bounded
    // number per layer, and of a few cells outside.
    std::vector<TMXObject> shapes;
    for (int layer = -1; layer <= face.getNumLayers(); ++layer) {
        face.cellsIn(layer, -1e30f, -1e30f, 2e30f, 2e30f, cells);
        if (cells.size() > 400) cells.resize(400);
        cells.insert(cells.end(), {{-1, -1}, {INT_MIN, 0}, {0, INT_MAX}});
        for (const auto& [col, row] : cells) {
            face.tileShapes(layer, col, row, shapes);
            if (shapes.empty()) continue;
            out << "tileShapes " << layer << " " << col << "," << row << ":";
            for (const TMXObject& shape : shapes) writeObject(out, &shape);
            out << "\n";
        }
    }
    std::vector<const TMXObject*> found = {nullptr};
    std::vector<quimbara::ObjectOutline> outlines;
    for (const std::string& group : names) {
        for (const Rect& r : rects) {
            face.objectsIn(group, r.x, r.y, r.w, r.h, found);
            out << "objectsIn '" << group << "' " << num(r.x) << " " << num(r.y) << " " << num(r.w)
                << " " << num(r.h) << ":";
            for (const TMXObject* o : found) out << " " << o->id;
            out << "\n";
        }
        face.objectOutlines(group, outlines);
        out << "outlines '" << group << "'";
        for (const quimbara::ObjectOutline& outline : outlines) {
            out << (outline.closed ? " closed" : " open");
            for (const auto& [x, y] : outline.points) out << " " << num(x) << "," << num(y);
        }
        out << "\n";
    }
}

inline std::vector<uint32_t> probeGids(const TMXMap& map) {
    std::vector<uint32_t> gids = {0, 1, 0x80000001u, 0xFFFFFFFFu, 0x0FFFFFFFu, 0x7FFFFFFFu};
    for (const TMXTileset& tileset : map.tilesets) {
        const int count = std::min(std::max(tileset.tileCount, 0), 300);
        for (int i = -1; i <= count; ++i) gids.push_back(uint32_t(tileset.firstGid + i));
        for (const TMXTile& tile : tileset.tiles) {
            gids.push_back(uint32_t(tileset.firstGid + tile.id));
            gids.push_back(uint32_t(tileset.firstGid + tile.id) | 0xE0000000u);
        }
    }
    return gids;
}

template <class Face>
void writeData(std::ostream& out, const Face& face, const TMXMap& map,
               const std::vector<std::string>& names,
               const std::vector<const TMXObject*>& objects) {
    out << "map props";
    writeProperties(out, face.getMapProperties());
    out << "\n";
    for (const std::string& group : names) {
        out << "objects '" << group << "'";
        for (const TMXObject& o : face.getObjects(group)) writeObject(out, &o);
        out << "\n";
    }
    std::vector<int> ids = {0, -1, INT_MAX, INT_MIN};
    std::vector<std::string> objectNames = {"", "no such object"};
    for (const TMXObject* o : objects) {
        ids.push_back(o->id);
        objectNames.push_back(o->name);
    }
    for (int id : ids) {
        out << "object " << id;
        writeObject(out, face.findObject(id));
        out << "\n";
    }
    for (const std::string& name : objectNames) {
        out << "object '" << name << "'";
        writeObject(out, face.findObject(name));
        out << "\n";
    }
    for (uint32_t gid : probeGids(map)) {
        const TMXTile* tile = face.getTileData(gid);
        out << "tile " << gid;
        if (tile == nullptr) {
            out << " null";
        } else {
            out << " {" << tile->id << " '" << tile->type << "' " << num(tile->probability)
                << " frames " << tile->animation.size() << " shapes "
                << (tile->objectGroup ? int(tile->objectGroup->objects.size()) : -1) << "}";
        }
        out << " props";
        writeProperties(out, face.getTileProperties(gid));
        out << "\n";
    }
}

// The Wang calls for each Wang set name the map's tilesets have (and one
// they lack): every place of a bounded number of cells of each layer, and
// the cells of each colour.
template <class Face>
void writeWang(std::ostream& out, const Face& face, const TMXMap& map) {
    std::set<std::string> sets = {"no such set"};
    std::set<std::pair<std::string, std::string>> colours;
    for (const TMXTileset& tileset : map.tilesets)
        for (const TMXWangSet& set : tileset.wangSets) {
            sets.insert(set.name);
            for (const TMXWangColor& colour : set.colors) colours.insert({set.name, colour.name});
        }
    if (sets.size() == 1) return;
    std::vector<std::pair<int, int>> cells;
    std::array<int, kWangPlaces> places{};
    for (int layer = -1; layer <= face.getNumLayers(); ++layer) {
        face.cellsIn(layer, -1e30f, -1e30f, 2e30f, 2e30f, cells);
        if (cells.size() > 200) cells.resize(200);
        cells.push_back({-1, -1});
        for (const std::string& set : sets)
            for (const auto& [col, row] : cells) {
                if (!face.getWangColors(layer, col, row, set, places)) continue;
                out << "wang " << layer << " '" << set << "' " << col << "," << row << ":";
                for (int place = 0; place < kWangPlaces; ++place)
                    out << " " << places[size_t(place)] << "="
                        << face.getWangColorName(layer, col, row, set, TMXWangPlace(place));
                out << "\n";
            }
        for (const auto& [set, colour] : colours) {
            face.cellsWithWangColor(layer, set, colour, cells);
            out << "wangcells " << layer << " '" << set << "' '" << colour << "' " << cells.size()
                << ":";
            for (size_t i = 0; i < cells.size() && i < 200; ++i)
                out << " " << cells[i].first << "," << cells[i].second;
            out << "\n";
        }
    }
}

// Every call of the faces' shared set, on the map the face holds.
template <class Face>
void writeMapCalls(std::ostream& out, const Face& face, const TMXMap& map) {
    std::vector<std::string> names;
    std::vector<const TMXObject*> objects;
    collectNames(map.layers, names, objects);
    names.push_back("");
    names.push_back("no such layer");
    writeLayers(out, face, names);
    writeCells(out, face, map);
    writeCollisions(out, face, map, names);
    writeData(out, face, map, names, objects);
    writeWang(out, face, map);
}

}  // namespace mapcalls

#endif
