/*
 * Turns a loaded TMXMap into one JSON document laid out as the map editor writes it. write() fills
 * in the map's own fields, then walks the tilesets and layers; layer() branches on the kind of
 * layer, calls itself for groups and also writes a tile's object group. Two folders fixed at
 * construction serve the paths: mapDir_ is where names in the map file start from, outDir_ is what
 * written paths are made relative to. A tileset's properties start from the folder of its own
 * file, so fileDir is handed down through the tileset methods. Many optional keys are left out
 * when they hold their default.
 */
#include "MapJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Doubles that hold whole numbers are written without a fraction, as the
// editor writes them ("x":3, not "x":3.0). 2^53 is where doubles stop holding
// every integer.
constexpr double LargestExactInteger = 9007199254740992.0;

// 3.0 becomes the integer 3, while 2.5 stays a double. The finite and range tests also keep the
// cast to int64_t defined, as NaN, infinity or 1e300 would not fit.
json number(double value) {
    if (std::isfinite(value) && value == std::trunc(value) &&
        std::fabs(value) <= LargestExactInteger)
        return static_cast<int64_t>(value);
    return value;
}

// Works on the text of the path only, so the file need not exist yet and links are not followed.
// Run in /w, "maps/../out/a.json" gives "/w/out". If the absolute path cannot be found, the path
// is used as given.
fs::path absoluteFolder(const std::string& file) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    return (error ? fs::path(file) : absolute).lexically_normal().parent_path();
}

const char* layerTypeName(TMXLayerType type) {
    switch (type) {
        case TMXLayerType::Tiles: return "tilelayer";
        case TMXLayerType::Objects: return "objectgroup";
        case TMXLayerType::Image: return "imagelayer";
        case TMXLayerType::Group: return "group";
    }
    // Reached only by a value outside the enum, since the switch returns for each kind it lists.
    return "tilelayer";
}

// Hexagonal maps count as staggered here, so they get the stagger keys as well as hexsidelength.
bool isStaggered(TMXOrientation orientation) {
    return orientation == TMXOrientation::Staggered || orientation == TMXOrientation::Hexagonal;
}

// The point list of a polygon or polyline.
json points(const std::vector<TMXPoint>& list) {
    // Starting from an array makes an empty list come out as [] and not as null.
    json out = json::array();
    for (const TMXPoint& point : list)
        out.push_back({{"x", number(point.x)}, {"y", number(point.y)}});
    return out;
}

json animation(const std::vector<TMXFrame>& frames) {
    json out = json::array();
    for (const TMXFrame& frame : frames)
        out.push_back({{"tileid", frame.tileId}, {"duration", frame.durationMs}});
    return out;
}

// A collection's tile size as the editor reports it: the largest of the
// declared size and what its tiles show (a tile with a sub-rectangle shows
// only that part of its picture).
void collectionTileSize(const TMXTileset& tileset, int& width, int& height) {
    // Width and height grow separately: with 32 x 32 declared and tiles showing 48 x 20 and 16 x
    // 64, the result is 48 x 64, a size no single tile has. A collection without tiles keeps the
    // declared size.
    width = tileset.tileWidth;
    height = tileset.tileHeight;
    for (const TMXTile& tile : tileset.tiles) {
        int x = 0, y = 0, shownW = 0, shownH = 0;
        tile.shownPart(tile.image.decodedWidth, tile.image.decodedHeight, x, y, shownW, shownH);
        width = std::max(width, shownW);
        height = std::max(height, shownH);
    }
}

// The editor keeps one property per name, the last one written, in name
// order.
std::map<std::string, const TMXProperty*> byName(const TMXProperties& properties) {
    // The pointers lead into properties.list, so the result is valid only while that list lives
    // and stays unchanged.
    std::map<std::string, const TMXProperty*> named;
    for (const TMXProperty& property : properties.list) named[property.name] = &property;
    return named;
}

// Parsing stops at the first character that is not part of the number: "12abc" gives 12, and text
// without a leading number gives 0. A value too large for long long is clamped to its limit.
long long parseInteger(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace

MapJson::MapJson(const TMXMap& map, const std::string& mapPath, const std::string& outPath)
    : map_(map), mapDir_(absoluteFolder(mapPath)), outDir_(absoluteFolder(outPath)) {}

// The top byte is alpha, and it is written only when the colour is not opaque: 0xFFFF8000 gives
// "#ff8000", 0x80FF8000 gives "#80ff8000". Ten characters hold the longest case, '#', eight digits
// and the closing zero.
std::string MapJson::colorText(uint32_t argb) {
    char text[10];
    if ((argb >> 24) == 0xFFu)
        std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(argb & 0xFFFFFFu));
    else
        std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(argb));
    return text;
}

// With outDir_ at /w/out, /w/tiles/a.png becomes "../tiles/a.png". A relative path is first taken
// from the working directory, so callers must already have joined it to the folder it belongs to.
std::string MapJson::relativeToOut(const fs::path& path) const {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) return path.generic_string();
    fs::path relative = absolute.lexically_normal().lexically_relative(outDir_);
    // No relative path exists between different roots, such as two Windows drives; the absolute
    // path is written then. generic_string gives forward slashes on each platform.
    return (relative.empty() ? absolute.lexically_normal() : relative).generic_string();
}

// An embedded tileset has no source and shares the map's folder. With mapDir_ at /w/maps, the
// source "../sets/a.tsx" gives /w/sets; an absolute source replaces mapDir_ in the join.
fs::path MapJson::tilesetDir(const TMXTileset& tileset) const {
    if (tileset.source.empty()) return mapDir_;
    return (mapDir_ / tileset.source).lexically_normal().parent_path();
}

json MapJson::write() const {
    // This json type keeps its keys sorted, so the order of the assignments does not show in the
    // output. It starts as null and becomes an object at the first key.
    json out;
    out["type"] = "map";
    out["orientation"] = orientationName(map_.orientation);
    out["renderorder"] = renderOrderName(map_.renderOrder);
    out["width"] = map_.width;
    out["height"] = map_.height;
    out["tilewidth"] = map_.tileWidth;
    out["tileheight"] = map_.tileHeight;
    out["infinite"] = map_.infinite;
    out["nextlayerid"] = map_.nextLayerId;
    out["nextobjectid"] = map_.nextObjectId;
    if (map_.orientation == TMXOrientation::Hexagonal) out["hexsidelength"] = map_.hexSideLength;
    if (isStaggered(map_.orientation)) {
        out["staggeraxis"] = map_.staggerAxis == TMXStaggerAxis::X ? "x" : "y";
        out["staggerindex"] = map_.staggerIndex == TMXStaggerIndex::Odd ? "odd" : "even";
    }
    // The two origins are written as a pair, even if only one of them differs from 0.
    if (map_.parallaxOriginX != 0 || map_.parallaxOriginY != 0) {
        out["parallaxoriginx"] = number(map_.parallaxOriginX);
        out["parallaxoriginy"] = number(map_.parallaxOriginY);
    }
    if (map_.backgroundColor) out["backgroundcolor"] = colorText(*map_.backgroundColor);
    if (!map_.className.empty()) out["class"] = map_.className;
    if (!map_.properties.empty()) out["properties"] = properties(map_.properties, mapDir_);
    // Set before the loop so that a map without tilesets still has the key, with an empty array.
    // The layers below follow the same rule.
    out["tilesets"] = json::array();
    for (const TMXTileset& each : map_.tilesets) out["tilesets"].push_back(tileset(each));
    out["layers"] = json::array();
    for (const TMXLayer& each : map_.layers) out["layers"].push_back(layer(each));
    return out;
}

// An external tileset is written out in full, like an embedded one; its source serves only to find
// the folder its properties start from.
json MapJson::tileset(const TMXTileset& tileset) const {
    json out;
    out["firstgid"] = tileset.firstGid;
    out["name"] = tileset.name;
    int tileWidth = tileset.tileWidth, tileHeight = tileset.tileHeight;
    if (tileset.isCollection()) collectionTileSize(tileset, tileWidth, tileHeight);
    out["tilewidth"] = tileWidth;
    out["tileheight"] = tileHeight;
    out["tilecount"] = tileset.tileCount;
    out["columns"] = tileset.columns;
    out["margin"] = tileset.margin;
    out["spacing"] = tileset.spacing;
    if (!tileset.className.empty()) out["class"] = tileset.className;
    // A collection has no picture of its own: each tile names its image in tile() instead.
    if (!tileset.isCollection()) {
        out["image"] = relativeToOut(tileset.image.path);
        // The size comes from the decoded picture, not from what the file declares.
        out["imagewidth"] = tileset.image.decodedWidth;
        out["imageheight"] = tileset.image.decodedHeight;
        // Setting the alpha byte makes colorText choose the six-digit form: 0x00FF00FF is written
        // as "#ff00ff".
        if (tileset.image.trans)
            out["transparentcolor"] = colorText(0xFF000000u | *tileset.image.trans);
    }
    if (tileset.offsetX != 0 || tileset.offsetY != 0)
        out["tileoffset"] = {{"x", tileset.offsetX}, {"y", tileset.offsetY}};
    if (tileset.objectAlignment != TMXObjectAlignment::Unspecified)
        out["objectalignment"] = objectAlignmentName(tileset.objectAlignment);
    // Editors 1.9+ write the render size and fill mode when not the defaults.
    if (tileset.tileRenderSize != TMXTileRenderSize::Tile)
        out["tilerendersize"] = tileRenderSizeName(tileset.tileRenderSize);
    if (tileset.fillMode != TMXFillMode::Stretch) out["fillmode"] = fillModeName(tileset.fillMode);
    if (tileset.backgroundColor) out["backgroundcolor"] = colorText(*tileset.backgroundColor);
    // Tests whether the settings are present, not what they hold, so four false flags are still
    // written.
    if (const std::optional<TMXTransformations>& allowed = tileset.transformations)
        out["transformations"] = {{"hflip", allowed->hflip},
                                  {"vflip", allowed->vflip},
                                  {"rotate", allowed->rotate},
                                  {"preferuntransformed", allowed->preferUntransformed}};
    // File properties in a tileset are relative to the tileset's file, which may lie in another
    // folder than the map.
    const fs::path fileDir = tilesetDir(tileset);
    if (!tileset.properties.empty()) out["properties"] = properties(tileset.properties, fileDir);
    json tiles = json::array();
    for (const TMXTile& each : tileset.tiles) {
        json written = tile(each, fileDir);
        // tile() writes the id unconditionally, so a size of 1 means there is nothing else to say,
        // and a plain {"id": 5} is dropped. A new unconditional key in tile() would defeat this
        // test.
        if (written.size() > 1) tiles.push_back(std::move(written));
    }
    if (!tiles.empty()) out["tiles"] = std::move(tiles);
    if (!tileset.wangSets.empty()) {
        json sets = json::array();
        for (const TMXWangSet& set : tileset.wangSets) sets.push_back(wangSet(set, fileDir));
        out["wangsets"] = std::move(sets);
    }
    return out;
}

// The colors and wangtiles arrays are written even when empty, unlike class and properties.
json MapJson::wangSet(const TMXWangSet& set, const fs::path& fileDir) const {
    json out;
    out["name"] = set.name;
    if (!set.className.empty()) out["class"] = set.className;
    out["type"] = wangTypeName(set.type);
    out["tile"] = set.tile;
    if (!set.properties.empty()) out["properties"] = properties(set.properties, fileDir);
    out["colors"] = json::array();
    for (const TMXWangColor& color : set.colors) {
        // A list of pairs that each begin with a string becomes a JSON object, so further keys can
        // be added to it below.
        json written = {{"name", color.name},
                        {"color", colorText(color.color)},
                        {"tile", color.tile},
                        {"probability", number(color.probability)}};
        if (!color.className.empty()) written["class"] = color.className;
        if (!color.properties.empty())
            written["properties"] = properties(color.properties, fileDir);
        out["colors"].push_back(std::move(written));
    }
    out["wangtiles"] = json::array();
    for (const TMXWangTile& tile : set.tiles)
        out["wangtiles"].push_back({{"tileid", tile.tileId}, {"wangid", tile.wangId}});
    return out;
}

json MapJson::tile(const TMXTile& tile, const fs::path& fileDir) const {
    json out;
    out["id"] = tile.id;
    if (!tile.type.empty()) out["type"] = tile.type;
    // 1 is the default probability and is left out; 0 is written.
    if (tile.probability != 1) out["probability"] = number(tile.probability);
    if (!tile.properties.empty()) out["properties"] = properties(tile.properties, fileDir);
    if (!tile.image.empty()) {
        out["image"] = relativeToOut(tile.image.path);
        out["imagewidth"] = tile.image.decodedWidth;
        out["imageheight"] = tile.image.decodedHeight;
    }
    // A sub-rectangle counts only when both sides are positive. Its position may be 0, 0, so x and
    // y cannot tell whether there is one.
    if (tile.imageWidth > 0 && tile.imageHeight > 0) {
        out["x"] = tile.imageX;
        out["y"] = tile.imageY;
        out["width"] = tile.imageWidth;
        out["height"] = tile.imageHeight;
    }
    if (!tile.animation.empty()) out["animation"] = animation(tile.animation);
    // The group goes through layer(), so it carries the usual layer keys as well as its objects.
    if (tile.objectGroup) out["objectgroup"] = layer(*tile.objectGroup);
    return out;
}

json MapJson::layer(const TMXLayer& layer) const {
    json out;
    out["id"] = layer.id;
    out["name"] = layer.name;
    out["type"] = layerTypeName(layer.type);
    out["visible"] = layer.visible;
    out["opacity"] = number(layer.opacity);
    // Written before the switch below on purpose: for an infinite map addTileData replaces x and
    // y.
    out["x"] = layer.x;
    out["y"] = layer.y;
    if (layer.locked) out["locked"] = true;
    if (!layer.className.empty()) out["class"] = layer.className;
    if (layer.offsetX != 0 || layer.offsetY != 0) {
        out["offsetx"] = number(layer.offsetX);
        out["offsety"] = number(layer.offsetY);
    }
    // Each parallax factor is judged alone against its default of 1, unlike the offsets, which are
    // written as a pair.
    if (layer.parallaxX != 1) out["parallaxx"] = number(layer.parallaxX);
    if (layer.parallaxY != 1) out["parallaxy"] = number(layer.parallaxY);
    if (layer.tintColor) out["tintcolor"] = colorText(*layer.tintColor);
    if (!layer.properties.empty()) out["properties"] = properties(layer.properties, mapDir_);
    switch (layer.type) {
        case TMXLayerType::Tiles: addTileData(layer, out); break;
        case TMXLayerType::Objects: addObjects(layer, out); break;
        case TMXLayerType::Image: addImageLayer(layer, out); break;
        case TMXLayerType::Group:
            out["layers"] = json::array();
            // The parameter hides the method of the same name, hence this->. Groups inside groups
            // recurse to the depth the map has.
            for (const TMXLayer& child : layer.layers) out["layers"].push_back(this->layer(child));
            break;
    }
    return out;
}

// A finite map's layer holds its cells; an infinite map's holds chunks, and
// its extent goes to startx/starty/width/height while x and y stay 0.
void MapJson::addTileData(const TMXLayer& layer, json& out) const {
    out["width"] = layer.width;
    out["height"] = layer.height;
    if (!map_.infinite) {
        out["data"] = layer.gids;
        return;
    }
    out["startx"] = layer.x;
    out["starty"] = layer.y;
    // Overwrites what layer() has stored, so this must run after it. A layer starting at -16, -16
    // ends with startx and starty -16 and x and y 0.
    out["x"] = 0;
    out["y"] = 0;
    out["chunks"] = json::array();
    for (const TMXChunk& each : layer.chunks) out["chunks"].push_back(chunk(each));
}

json MapJson::chunk(const TMXChunk& chunk) const {
    // Each pair begins with a string, so the braces build an object and not an array of arrays.
    return {{"x", chunk.x},
            {"y", chunk.y},
            {"width", chunk.width},
            {"height", chunk.height},
            {"data", chunk.gids}};
}

void MapJson::addObjects(const TMXLayer& layer, json& out) const {
    out["draworder"] = layer.indexDrawOrder ? "index" : "topdown";
    if (layer.color) out["color"] = colorText(*layer.color);
    out["objects"] = json::array();
    for (const TMXObject& each : layer.objects) out["objects"].push_back(object(each));
}

void MapJson::addImageLayer(const TMXLayer& layer, json& out) const {
    // The key is present even without an image; the empty string then bypasses relativeToOut,
    // which expects a real path.
    out["image"] = layer.image.empty() ? std::string() : relativeToOut(layer.image.path);
    if (layer.image.trans) out["transparentcolor"] = colorText(0xFF000000u | *layer.image.trans);
    if (layer.repeatX) out["repeatx"] = true;
    if (layer.repeatY) out["repeaty"] = true;
}

json MapJson::object(const TMXObject& object) const {
    json out;
    out["id"] = object.id;
    out["name"] = object.name;
    out["type"] = object.type;
    out["x"] = number(object.x);
    out["y"] = number(object.y);
    out["width"] = number(object.width);
    out["height"] = number(object.height);
    out["rotation"] = number(object.rotation);
    out["visible"] = object.visible;
    // A gid of 0 means the object shows no tile.
    if (object.gid != 0) out["gid"] = object.gid;
    switch (object.shape) {
        // A rectangle is the shape assumed when no shape key is present, so it adds none.
        case TMXShape::Rectangle: break;
        case TMXShape::Ellipse: out["ellipse"] = true; break;
        case TMXShape::Point: out["point"] = true; break;
        case TMXShape::Polygon: out["polygon"] = points(object.points); break;
        case TMXShape::Polyline: out["polyline"] = points(object.points); break;
        case TMXShape::Text: out["text"] = text(object.text); break;
    }
    if (!object.properties.empty()) out["properties"] = properties(object.properties, mapDir_);
    return out;
}

// The editor writes a text's settings only where they differ from the
// format's defaults, which are TMXText's own.
json MapJson::text(const TMXText& text) const {
    // The text itself is written unconditionally; the other keys are compared with this object.
    // Changing a default in TMXText therefore changes which keys are left out, and a reader would
    // fill the gaps with the format's value.
    const TMXText defaults;
    json out;
    out["text"] = text.text;
    if (text.fontFamily != defaults.fontFamily) out["fontfamily"] = text.fontFamily;
    if (text.pixelSize != defaults.pixelSize) out["pixelsize"] = text.pixelSize;
    if (text.wrap != defaults.wrap) out["wrap"] = text.wrap;
    if (text.bold != defaults.bold) out["bold"] = text.bold;
    if (text.italic != defaults.italic) out["italic"] = text.italic;
    if (text.underline != defaults.underline) out["underline"] = text.underline;
    if (text.strikeout != defaults.strikeout) out["strikeout"] = text.strikeout;
    if (text.kerning != defaults.kerning) out["kerning"] = text.kerning;
    if (text.color != defaults.color) out["color"] = colorText(text.color);
    if (text.hAlign != defaults.hAlign) out["halign"] = text.hAlign;
    if (text.vAlign != defaults.vAlign) out["valign"] = text.vAlign;
    return out;
}

// Read with a project, an enum value stored as a number is written as its
// names.
bool MapJson::namedEnum(const TMXProperty& property) {
    return property.type == TMXPropertyType::Int && !property.enumNames.empty();
}

json MapJson::properties(const TMXProperties& properties, const fs::path& fileDir) const {
    json out = json::array();
    // The map from byName is a temporary that lives for the whole loop, and its pointers lead into
    // the caller's properties.
    for (const auto& [name, property] : byName(properties)) {
        json written;
        written["name"] = name;
        written["type"] = propertyTypeName(property->type);
        // false marks a top-level property, whose file path is written relative to the output.
        written["value"] = propertyValue(*property, fileDir, false);
        if (!property->propertyType.empty()) written["propertytype"] = property->propertyType;
        // An unset colour is written by the editor as an empty string.
        if (property->type == TMXPropertyType::Color && property->value.empty())
            written["type"] = propertyTypeName(TMXPropertyType::String);
        if (namedEnum(*property)) written["type"] = propertyTypeName(TMXPropertyType::String);
        out.push_back(std::move(written));
    }
    return out;
}

// A file property's value is written relative to the JSON file, except in a
// class property's members, where the editor writes it absolute.
json MapJson::propertyValue(const TMXProperty& property, const fs::path& fileDir,
                            bool member) const {
    // Must come before the switch, which would parse the value as a plain number.
    if (namedEnum(property)) return property.enumNames;
    switch (property.type) {
        case TMXPropertyType::String:
        case TMXPropertyType::Color: return property.value;
        case TMXPropertyType::File:
            // Joining an empty value to fileDir would name the folder itself, so an unset file
            // stays empty.
            if (property.value.empty()) return std::string();
            // With fileDir /w/maps and outDir_ /w/out, the value "../a.txt" is written as
            // "/w/a.txt" for a member and as "../a.txt" otherwise.
            if (member) return (fileDir / property.value).lexically_normal().generic_string();
            return relativeToOut(fileDir / property.value);
        case TMXPropertyType::Int:
        case TMXPropertyType::Object: return parseInteger(property.value);
        // Passing through number() writes "2.0" as 2; text that does not start with a number gives
        // 0.
        case TMXPropertyType::Float: return number(std::strtod(property.value.c_str(), nullptr));
        // Only the exact text "true" counts; "1" or "True" gives false.
        case TMXPropertyType::Bool: return property.value == "true";
        case TMXPropertyType::Class: {
            // Starts as an object so that a class without members is written as {} and not null.
            json members = json::object();
            // The loop's member hides the bool parameter. Passing true below keeps file paths
            // absolute in classes nested at any depth.
            for (const auto& [name, member] : byName(property.members))
                members[name] = propertyValue(*member, fileDir, true);
            return members;
        }
    }
    // Reached only by a type outside the cases above; its text is written unchanged.
    return property.value;
}
