/*
 * Writes the JSON answer by appending text to one string, with no JSON library, so names and
 * values from the map all pass through quoted(). inspect() turns the point into a cell, asks each
 * layer for its gid there, then collects the object group names from the layer tree and asks each
 * group for the objects near the point. Cells and objects share the same writer for their
 * properties. The map is only read.
 */
#include "Inspector.h"

#include <cstdio>
#include <set>
#include <vector>

#include "TMXGid.h"

namespace quimbara {

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Properties as [name, value] pairs; a class property's members as
// "name.member".
void addProperties(const TMXProperties& properties, const std::string& lead, std::string& out) {
    for (const TMXProperty& property : properties.list) {
        if (property.type == TMXPropertyType::Class) {
            // A class property "light" with a member "radius" of 5 gives ["light.radius","5"].
            addProperties(property.members, lead + property.name + ".", out);
            continue;
        }
        // The text so far ends in "[" only before the first pair, since every pair ends in "]";
        // this also holds across the recursion. out may not be empty here, which is why
        // propertyList() starts it with the bracket.
        if (out.back() != '[') out += ',';
        out += "[" + quoted(lead + property.name) + "," + quoted(property.value) + "]";
    }
}

std::string propertyList(const TMXProperties& properties) {
    std::string out = "[";
    addProperties(properties, "", out);
    return out + "]";
}

std::string flips(uint32_t gid) {
    std::string out;
    if (gid & TMXGid::FlipHorizontal) out += "h";
    if (gid & TMXGid::FlipVertical) out += "v";
    if (gid & TMXGid::FlipDiagonal) out += "d";
    return out;
}

std::string cell(const Gl3MapView& map, int layer, int column, int row) {
    const uint32_t gid = map.getGid(layer, column, row);
    const TMXTileset* tileset = map.getTileset(gid);
    const TMXTile* tile = map.getTileData(gid);
    // Gid 105 in a tileset whose firstGid is 101 is tile 4. The signed 64-bit type leaves room for
    // -1, which stands for no tileset.
    const int64_t number =
        tileset != nullptr ? int64_t(TMXGid::number(gid)) - tileset->firstGid : -1;
    return "{\"layer\":" + quoted(map.getLayerName(layer)) +
           ",\"gid\":" + std::to_string(TMXGid::number(gid)) + ",\"flips\":" + quoted(flips(gid)) +
           ",\"tileset\":" + quoted(tileset != nullptr ? tileset->name : "") +
           ",\"tile\":" + std::to_string(number) +
           ",\"class\":" + quoted(tile != nullptr ? tile->type : "") +
           ",\"properties\":" + propertyList(map.getTileProperties(gid)) + "}";
}

// The object groups' names in document order, depth first, once each.
void groupNames(const std::vector<TMXLayer>& layers, std::vector<std::string>& names,
                std::set<std::string>& met) {
    for (const TMXLayer& layer : layers) {
        // insert() reports true only for a name not met before. Groups are asked for by name, so a
        // repeated name would list the same objects twice.
        if (layer.type == TMXLayerType::Objects && met.insert(layer.name).second)
            names.push_back(layer.name);
        groupNames(layer.layers, names, met);
    }
}

}  // namespace

std::string inspect(const Gl3MapView& map, const std::string& shownPath, float x, float y,
                    float reach) {
    int column = 0, row = 0;
    map.convertWorldToCell(x, y, column, row);
    std::string out = "{\"map\":" + quoted(shownPath) + ",\"x\":" + std::to_string(x) +
                      ",\"y\":" + std::to_string(y) + ",\"column\":" + std::to_string(column) +
                      ",\"row\":" + std::to_string(row) + ",\"cells\":[";
    bool first = true;
    for (int layer = 0; layer < map.getNumLayers(); ++layer) {
        if (map.getGid(layer, column, row) == 0) continue;
        out += (first ? "" : ",") + cell(map, layer, column, row);
        first = false;
    }
    out += "],\"objects\":[";
    std::vector<std::string> names;
    std::set<std::string> met;
    groupNames(map.map().layers, names, met);
    first = true;
    for (const std::string& group : names) {
        std::vector<const TMXObject*> found;
        // The box is centred on the point: x = 100 with a reach of 4 covers 96 to 104.
        map.objectsIn(group, x - reach, y - reach, 2 * reach, 2 * reach, found);
        for (const TMXObject* object : found) {
            out += std::string(first ? "" : ",") + "{\"group\":" + quoted(group) +
                   ",\"id\":" + std::to_string(object->id) + ",\"name\":" + quoted(object->name) +
                   ",\"class\":" + quoted(object->type) +
                   ",\"properties\":" + propertyList(object->properties) + "}";
            first = false;
        }
    }
    return out + "]}";
}

}  // namespace quimbara
