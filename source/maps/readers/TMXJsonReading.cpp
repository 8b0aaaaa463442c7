// The editor's JSON syntax: maps (.tmj), tilesets (.tsj) and templates (.tj);
// older files end in .json. Each document is parsed whole by simdjson's DOM
// parser, whose parse is iterative and stops at a nesting limit, so that the
// walk below (recursive through groups and class properties) is bounded too.
// Layer arrays of tile numbers are decoded before the parse and kept out of
// its way (JsonLayerArrays.h).
//
// The log: JSON has no elements, so no ">>>" lines are written; a game sees
// the same progress as for TMX otherwise: "tileset:" and "spacing:" for each
// tileset image as it is cut, each finite tile layer's grid, and a
// "Warning: " line for whatever is refused or ignored.
//
// A member of the wrong kind (text where a number is due, ...) is warned of
// and its default used, as an absent member would be.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "JsonLayerArrays.h"
#include "TMXReadContext.h"
#include "TMXXml.h"

namespace {

using JsonValue = simdjson::dom::element;
using JsonObject = simdjson::dom::object;
using JsonArray = simdjson::dom::array;
using simdjson::dom::element_type;
using Source = TMXReadContext::Source;

// The parser keeps about 14 bytes per byte of a document (its index, tape
// and strings): documents beyond this size are refused before parsing.
constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t(1) << 26;
// Arrays and objects nested deeper than this refuse the document (the
// parser stops there), as XML elements nested too deeply do.
constexpr size_t kMaxNesting = 256;
// Numbers beyond these would spread through every position computed later,
// as the XML reader's bound says.
constexpr double kMaxMagnitude = 1e300;

// ---- Documents ----------------------------------------------------------------

enum class Parse { Parsed, Unreadable, Refused };

// A parsed document; the parser owns its values, `cuts` the cells of the
// data arrays that the parser saw as markers.
struct Document {
    simdjson::dom::parser parser;
    JsonValue root;
    tmxjson::CutArrays cuts;
};

// A refused document says why in a "Warning: " line, whose text follows
// that prefix in `refusal`; one that cannot be read or parsed says nothing.
Parse parseDocument(const std::string& path, Document& doc, const TMXReadContext& context,
                    std::string& refusal) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return Parse::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return Parse::Unreadable;
    if (size > kMaxDocumentBytes) {
        refusal =
            path + " is larger than " + std::to_string(kMaxDocumentBytes) + " bytes; not read";
        context.warn(refusal);
        return Parse::Refused;
    }
    simdjson::padded_string text;
    if (simdjson::padded_string::load(path).get(text) != simdjson::SUCCESS)
        return Parse::Unreadable;
    // The parser wants the text without a byte-order mark; the padding it
    // reads past the end stays the string's.
    const size_t bom = sizeof tmxsyntax::kUtf8Bom - 1;
    const size_t skip =
        text.size() >= bom && std::memcmp(text.data(), tmxsyntax::kUtf8Bom, bom) == 0 ? bom : 0;
    char* const begin = text.data() + skip;
    size_t length = text.size() - skip;
    if (tmxjson::dataArraysAside()) {
        const size_t whole = length;
        length = tmxjson::cutDataArrays(begin, length, doc.cuts);
        // The bytes the cut freed are the parser's padding now: zero, as the
        // string's own padding is.
        std::memset(begin + length, 0,
                    std::min<size_t>(whole - length, simdjson::SIMDJSON_PADDING));
    }
    if (doc.parser.allocate(std::max<size_t>(length, 1), kMaxNesting) != simdjson::SUCCESS)
        return Parse::Unreadable;
    const simdjson::error_code parsed = doc.parser.parse(begin, length, false).get(doc.root);
    if (parsed == simdjson::DEPTH_ERROR) {
        refusal = path + " nests arrays and objects more than " + std::to_string(kMaxNesting) +
                  " deep; not read";
        context.warn(refusal);
        return Parse::Refused;
    }
    return parsed == simdjson::SUCCESS ? Parse::Parsed : Parse::Unreadable;
}

// ---- Values -------------------------------------------------------------------

const char* kindName(const JsonValue& value) {
    switch (value.type()) {
        case element_type::ARRAY: return "an array";
        case element_type::OBJECT: return "an object";
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE: return "a number";
        case element_type::STRING: return "text";
        case element_type::BOOL: return "a boolean";
        case element_type::NULL_VALUE: return "null";
    }
    return "a value";
}

bool isNumber(const JsonValue& value) {
    const element_type type = value.type();
    return type == element_type::INT64 || type == element_type::UINT64 ||
           type == element_type::DOUBLE;
}

// A number as an int: fractions cut off, saturating at int's ends (as the XML
// reader reads "16.5" as 16 and saturates long digit strings).
int saturatedInt(const JsonValue& value) {
    int64_t whole = 0;
    if (value.get_int64().get(whole) == simdjson::SUCCESS)
        return static_cast<int>(std::clamp<int64_t>(whole, INT_MIN, INT_MAX));
    double d = 0;
    if (value.get_double().get(d) != simdjson::SUCCESS) return 0;
    return static_cast<int>(std::clamp(std::trunc(d), double(INT_MIN), double(INT_MAX)));
}

// A gid: an integral number from 0 to 2^32 - 1, flags included.
bool gidOf(const JsonValue& value, uint32_t& gid) {
    uint64_t n = 0;
    if (value.get_uint64().get(n) != simdjson::SUCCESS || n > UINT32_MAX) return false;
    gid = static_cast<uint32_t>(n);
    return true;
}

// The shortest text that reads back as d. Emscripten's C++ library has no
// std::to_chars for doubles; there the fewest significant digits that read
// back are found with printf's %g.
std::string shortestText(double d) {
    char text[32];
#ifdef __EMSCRIPTEN__
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, d);
        if (std::strtod(text, nullptr) == d) break;
    }
    return text;
#else
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, d);
    return std::string(text, end.ptr);
#endif
}

// A number as the shortest text that reads back as the same double.
std::string numberText(const JsonValue& value) {
    int64_t whole = 0;
    if (value.get_int64().get(whole) == simdjson::SUCCESS) return std::to_string(whole);
    uint64_t big = 0;
    if (value.get_uint64().get(big) == simdjson::SUCCESS) return std::to_string(big);
    double d = 0;
    if (value.get_double().get(d) != simdjson::SUCCESS) return "";
    return shortestText(d);
}

// Any scalar as the text the XML syntax would hold for it.
std::string scalarText(const JsonValue& value) {
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) return std::string(text);
    bool flag = false;
    if (value.get_bool().get(flag) == simdjson::SUCCESS) return flag ? "true" : "false";
    return isNumber(value) ? numberText(value) : "";
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// The property type a JSON value's kind stands for.
const char* kindTypeName(const JsonValue& value) {
    switch (value.type()) {
        case element_type::BOOL: return "bool";
        case element_type::INT64:
        case element_type::UINT64: return "int";
        case element_type::DOUBLE: return "float";
        default: return "string";
    }
}

// The parser's count of an array's elements stops at 2^24 - 1; an array
// that long is counted one by one, or it would fill that many cells and
// write the rest past them.
size_t elementCount(const JsonArray& array) {
    constexpr size_t kCountLimit = (size_t(1) << 24) - 1;
    const size_t counted = array.size();
    if (counted < kCountLimit) return counted;
    size_t count = 0;
    for (auto at = array.begin(); at != array.end(); ++at) ++count;
    return count;
}

// ---- The reader ---------------------------------------------------------------

// Reads JSON values into the model through the context. Members are looked
// up by name, so their order in the file does not matter: a map's tilesets
// are read before its layers, as the editor writes them.
class JsonReading {
public:
    JsonReading(TMXReadContext& context, const std::string& path, tmxjson::CutArrays& cuts)
        : m_Context(context), m_Path(path), m_Cuts(cuts) {}

    void readMapDocument(const JsonObject& root);
    bool readTilesetDocument(const JsonObject& root, const Source& self, TMXTileset& tileset);
    void readObject(const JsonObject& o, TMXObject& object, const Source& from);

private:
    bool stopped() const { return m_Context.stopped(); }

    // Members of an object by kind; absent members give nothing, members of
    // another kind a warning and nothing.
    std::optional<JsonValue> member(const JsonObject& o, const char* key) const;
    // Warns that `what` holds a value of another kind than is due.
    void wrongKind(const std::string& what, const JsonValue& value, const char* due) const;
    std::optional<JsonObject> objectMember(const JsonObject& o, const char* key) const;
    std::optional<JsonArray> arrayMember(const JsonObject& o, const char* key) const;
    int intMember(const JsonObject& o, const char* key, int fallback = 0) const;
    double doubleMember(const JsonObject& o, const char* key, double fallback = 0) const;
    bool boolMember(const JsonObject& o, const char* key, bool fallback) const;
    std::string textMember(const JsonObject& o, const char* key,
                           const std::string& fallback = "") const;
    std::optional<uint32_t> colourMember(const JsonObject& o, const char* key) const;
    // Objects of an array member; other entries are warned of and skipped.
    template <typename Visit>
    void forEachObject(const JsonObject& o, const char* key, Visit visit);

    void readMapAttributes(const JsonObject& root);
    void readTilesetEntry(const JsonObject& entry);
    bool readTilesetAttributes(const JsonObject& o, TMXTileset& tileset);
    void readTilesetContent(const JsonObject& o, TMXTileset& tileset, const Source& from);
    void readTilesetImage(const JsonObject& o, TMXTileset& tileset, const Source& from);
    bool readImage(const JsonObject& o, TMXImage& image, const Source& from);
    void readTiles(const JsonObject& o, TMXTileset& tileset, const Source& from);
    void readTile(const JsonObject& o, int id, TMXTileset& tileset, const Source& from);
    void readTilesById(const JsonObject& tiles, TMXTileset& tileset, const Source& from);
    void readTileProperties(const JsonObject& o, TMXTileset& tileset);
    std::optional<int> tileIdOf(std::string_view key) const;
    void readTransformations(const JsonObject& o, TMXTileset& tileset);
    void readAnimation(const JsonObject& o, TMXTile& tile);
    void readWangSets(const JsonObject& o, TMXTileset& tileset);
    void readWangSet(const JsonObject& o, TMXWangSet& set);
    void readWangColors(const JsonObject& o, const char* key, TMXWangSet& set,
                        std::vector<int>* numbers);
    void readTerrains(const JsonObject& o, TMXReadContext::LegacyTerrains& terrains);
    // Whole numbers of an array member; other entries count as -1, which no
    // wangid or terrain accepts.
    std::optional<std::vector<int64_t>> numbersMember(const JsonObject& o, const char* key) const;

    void readLayers(const JsonObject& holder, std::vector<TMXLayer>& layers);
    void readLayer(const JsonObject& o, std::vector<TMXLayer>& layers);
    void readCommonLayer(const JsonObject& o, TMXLayer& layer);
    void readTileLayer(const JsonObject& o, TMXLayer& layer);
    bool decodeCells(const std::optional<JsonValue>& data, const std::string& encoding,
                     const std::string& compression, TileCells& cells, std::string& problem,
                     bool exactLength);
    void readChunk(const JsonObject& o, const std::string& encoding, const std::string& compression,
                   TMXLayer& layer);
    void readObjectGroup(const JsonObject& o, TMXLayer& layer, const Source& from);
    void readImageLayer(const JsonObject& o, TMXLayer& layer);

    void readObjectFields(const JsonObject& o, TMXObject& object);
    void readObjectShape(const JsonObject& o, TMXObject& object);
    std::vector<TMXPoint> readPoints(const JsonArray& points);
    void readTextShape(const JsonObject& o, TMXText& text);

    void readProperties(const JsonObject& holder, TMXProperties& properties);
    void readProperty(const JsonObject& o, TMXProperty& property);
    void readNamedProperties(const JsonObject& values, const std::optional<JsonObject>& types,
                             TMXProperties& properties);
    void normalise(const JsonValue* json, TMXProperty& property);
    void readMembers(const JsonObject& value, TMXProperties& members);

    // The cut array a layer's data array stands for; nothing for an array
    // of its own.
    TileCells* cutFor(const JsonArray& gids) const;

    TMXReadContext& m_Context;
    std::string m_Path;
    tmxjson::CutArrays& m_Cuts;
    // The old terrains of the tileset being read; its tiles add their corners.
    TMXReadContext::LegacyTerrains* m_Terrains = nullptr;
};

// ---- Members ------------------------------------------------------------------

std::optional<JsonValue> JsonReading::member(const JsonObject& o, const char* key) const {
    JsonValue value;
    if (o.at_key(key).get(value) != simdjson::SUCCESS) return std::nullopt;
    return value;
}

void JsonReading::wrongKind(const std::string& what, const JsonValue& value,
                            const char* due) const {
    m_Context.warn(m_Path + ": " + what + " holds " + kindName(value) + " where " + due +
                   " is due; ignored");
}

std::optional<JsonObject> JsonReading::objectMember(const JsonObject& o, const char* key) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return std::nullopt;
    JsonObject found;
    if (value->get_object().get(found) == simdjson::SUCCESS) return found;
    wrongKind(quoted(key), *value, "an object");
    return std::nullopt;
}

std::optional<JsonArray> JsonReading::arrayMember(const JsonObject& o, const char* key) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return std::nullopt;
    JsonArray found;
    if (value->get_array().get(found) == simdjson::SUCCESS) return found;
    wrongKind(quoted(key), *value, "an array");
    return std::nullopt;
}

int JsonReading::intMember(const JsonObject& o, const char* key, int fallback) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return fallback;
    if (isNumber(*value)) return saturatedInt(*value);
    wrongKind(quoted(key), *value, "a number");
    return fallback;
}

double JsonReading::doubleMember(const JsonObject& o, const char* key, double fallback) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return fallback;
    double d = 0;
    if (value->get_double().get(d) != simdjson::SUCCESS) {
        wrongKind(quoted(key), *value, "a number");
        return fallback;
    }
    return std::fabs(d) > kMaxMagnitude ? fallback : d;
}

bool JsonReading::boolMember(const JsonObject& o, const char* key, bool fallback) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return fallback;
    bool flag = false;
    if (value->get_bool().get(flag) == simdjson::SUCCESS) return flag;
    wrongKind(quoted(key), *value, "true or false");
    return fallback;
}

std::string JsonReading::textMember(const JsonObject& o, const char* key,
                                    const std::string& fallback) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return fallback;
    std::string_view text;
    if (value->get_string().get(text) == simdjson::SUCCESS) return std::string(text);
    wrongKind(quoted(key), *value, "text");
    return fallback;
}

std::optional<uint32_t> JsonReading::colourMember(const JsonObject& o, const char* key) const {
    const std::optional<JsonValue> value = member(o, key);
    if (!value) return std::nullopt;
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS) {
        wrongKind(quoted(key), *value, "a colour");
        return std::nullopt;
    }
    const std::optional<uint32_t> colour = tmxxml::parseColour(std::string(text));
    if (!colour && !text.empty())
        m_Context.warn(m_Path + ": '" + key + "' colour '" + std::string(text) +
                       "' is not a colour; ignored");
    return colour;
}

template <typename Visit>
void JsonReading::forEachObject(const JsonObject& o, const char* key, Visit visit) {
    const std::optional<JsonArray> entries = arrayMember(o, key);
    if (!entries) return;
    for (JsonValue entry : *entries) {
        if (stopped()) return;
        JsonObject found;
        if (entry.get_object().get(found) == simdjson::SUCCESS)
            visit(found);
        else
            wrongKind(quoted(key), entry, "an array of objects");
    }
}

// ---- The map ------------------------------------------------------------------

void JsonReading::readMapDocument(const JsonObject& root) {
    readMapAttributes(root);
    if (stopped()) return;
    TMXMap& map = m_Context.map();
    readProperties(root, map.properties);
    forEachObject(root, "tilesets", [this](const JsonObject& entry) { readTilesetEntry(entry); });
    if (!stopped()) readLayers(root, map.layers);
}

void JsonReading::readMapAttributes(const JsonObject& root) {
    TMXMap& map = m_Context.map();
    const int columns = intMember(root, "width");
    const int rows = intMember(root, "height");
    map.infinite = boolMember(root, "infinite", false);
    // An infinite map's size is only the editor's view of it.
    if (!map.infinite && !m_Context.acceptMapSize(columns, rows)) return;
    map.width = std::max(columns, 0);
    map.height = std::max(rows, 0);
    map.tileWidth = intMember(root, "tilewidth");
    map.tileHeight = intMember(root, "tileheight");
    const std::string orientation = textMember(root, "orientation");
    if (!orientation.empty() && !parseOrientation(orientation, map.orientation)) {
        m_Context.refuseMap("map orientation '" + orientation + "' is not known; map refused");
        return;
    }
    const std::string order = textMember(root, "renderorder");
    if (!order.empty() && !parseRenderOrder(order, map.renderOrder))
        m_Context.warn("map render order '" + order + "' is not known; right-down used");
    const std::string axis = textMember(root, "staggeraxis");
    const std::string index = textMember(root, "staggerindex");
    if ((axis.empty() || axis == "x" || axis == "y") &&
        (index.empty() || index == "odd" || index == "even")) {
        map.staggerAxis = axis == "x" ? TMXStaggerAxis::X : TMXStaggerAxis::Y;
        map.staggerIndex = index == "even" ? TMXStaggerIndex::Even : TMXStaggerIndex::Odd;
    } else {
        m_Context.warn("map stagger axis or index is not known; y and odd used");
    }
    map.hexSideLength = intMember(root, "hexsidelength");
    map.parallaxOriginX = doubleMember(root, "parallaxoriginx");
    map.parallaxOriginY = doubleMember(root, "parallaxoriginy");
    map.backgroundColor = colourMember(root, "backgroundcolor");
    // 0 when the file gives none: the context settles them past the ids in use.
    map.nextLayerId = std::max(intMember(root, "nextlayerid", 0), 0);
    map.nextObjectId = std::max(intMember(root, "nextobjectid", 0), 0);
    // Editors before 1.9 wrote "type": "map" and had no class.
    const std::string type = textMember(root, "type");
    map.className = member(root, "class") ? textMember(root, "class") : (type == "map" ? "" : type);
}

// ---- Tilesets -----------------------------------------------------------------

// One entry of a map's tilesets: an embedded tileset, or a firstgid and the
// file (either syntax) that holds the tileset.
void JsonReading::readTilesetEntry(const JsonObject& entry) {
    TMXMap& map = m_Context.map();
    TMXTileset tileset;
    tileset.firstGid = intMember(entry, "firstgid", 1);
    if (tileset.firstGid < 1) {
        m_Context.refusePart("tileset firstgid " + std::to_string(tileset.firstGid) +
                             " is not a positive number; tileset refused");
        return;
    }
    const bool external = member(entry, "source").has_value();
    tileset.source = textMember(entry, "source");
    // The tileset joins the map before it is read, so that the hook finds it
    // as the map's last tileset.
    map.tilesets.push_back(std::move(tileset));
    TMXTileset& added = map.tilesets.back();
    if (external) {
        m_Context.readTilesetFile(added.source, m_Context.mapSource(), added);
        return;
    }
    if (!readTilesetAttributes(entry, added)) return;
    readTilesetContent(entry, added, m_Context.mapSource());
    m_Context.finishTileset(added);
}

// A .tsj file: one tileset object with the members of an embedded one.
bool JsonReading::readTilesetDocument(const JsonObject& root, const Source& self,
                                      TMXTileset& tileset) {
    const std::string type = textMember(root, "type", "tileset");
    if (type != "tileset") {
        m_Context.refuseTilesetFile(self.path);
        return false;
    }
    if (member(root, "source")) {
        m_Context.refusePart("tileset file " + self.path + " names a tileset file itself; refused");
        return false;
    }
    if (!readTilesetAttributes(root, tileset)) return false;
    readTilesetContent(root, tileset, self);
    return !m_Context.refused();
}

// Reads the tile geometry; false when the tileset is refused for it. A
// tileset's "type" is the document's kind, not a class.
bool JsonReading::readTilesetAttributes(const JsonObject& o, TMXTileset& tileset) {
    tileset.name = textMember(o, "name");
    tileset.className = textMember(o, "class");
    tileset.tileWidth = intMember(o, "tilewidth");
    tileset.tileHeight = intMember(o, "tileheight");
    tileset.spacing = intMember(o, "spacing");
    tileset.margin = intMember(o, "margin");
    tileset.columns = std::max(intMember(o, "columns"), 0);
    m_Context.setTileLook(tileset, textMember(o, "tilerendersize"), textMember(o, "fillmode"));
    tileset.backgroundColor = colourMember(o, "backgroundcolor");
    return m_Context.acceptTileGeometry(tileset, textMember(o, "objectalignment"));
}

void JsonReading::readTilesetContent(const JsonObject& o, TMXTileset& tileset, const Source& from) {
    if (const std::optional<JsonObject> offset = objectMember(o, "tileoffset")) {
        tileset.offsetX = intMember(*offset, "x");
        tileset.offsetY = intMember(*offset, "y");
    }
    readProperties(o, tileset.properties);
    if (member(o, "image")) readTilesetImage(o, tileset, from);
    readTransformations(o, tileset);
    TMXReadContext::LegacyTerrains terrains;
    readTerrains(o, terrains);
    m_Terrains = &terrains;
    readTiles(o, tileset, from);
    m_Terrains = nullptr;
    readWangSets(o, tileset);
    m_Context.convertTerrains(tileset, terrains);
}

std::optional<std::vector<int64_t>> JsonReading::numbersMember(const JsonObject& o,
                                                               const char* key) const {
    const std::optional<JsonArray> array = arrayMember(o, key);
    if (!array) return std::nullopt;
    std::vector<int64_t> numbers;
    for (JsonValue entry : *array) {
        int64_t n = -1;
        if (entry.get_int64().get(n) != simdjson::SUCCESS) n = -1;
        numbers.push_back(n);
        // Longer than any wangid or terrain list: refused by length anyway.
        if (numbers.size() > size_t(kWangPlaces)) break;
    }
    return numbers;
}

void JsonReading::readWangSets(const JsonObject& o, TMXTileset& tileset) {
    forEachObject(o, "wangsets", [&](const JsonObject& entry) {
        if (!m_Context.acceptWangSet(tileset)) return;
        tileset.wangSets.emplace_back();
        readWangSet(entry, tileset.wangSets.back());
    });
}

// A Wang set; old files (editors 1.1 to 1.4) list corner and edge colours
// apart, and number them apart in wangids.
void JsonReading::readWangSet(const JsonObject& o, TMXWangSet& set) {
    set.name = textMember(o, "name");
    set.className = textMember(o, "class");
    set.tile = intMember(o, "tile", -1);
    readProperties(o, set.properties);
    TMXReadContext::LegacyWangColors legacy;
    // Old files' edge colours come first in the one list, as the editor
    // reads them.
    readWangColors(o, "colors", set, nullptr);
    readWangColors(o, "edgecolors", set, &legacy.edges);
    readWangColors(o, "cornercolors", set, &legacy.corners);
    const bool old = !legacy.corners.empty() || !legacy.edges.empty();
    forEachObject(o, "wangtiles", [&](const JsonObject& tile) {
        const std::optional<std::vector<int64_t>> wangId = numbersMember(tile, "wangid");
        m_Context.addWangTile(set, intMember(tile, "tileid", -1),
                              wangId.value_or(std::vector<int64_t>()), old ? &legacy : nullptr);
    });
    const std::string type = textMember(o, "type");
    if (!type.empty() && !parseWangType(type, set.type))
        m_Context.warn("Wang set '" + set.name + "' type '" + type + "' is not known; mixed used");
    if (type.empty() && (legacy.corners.empty() != legacy.edges.empty()))
        set.type = legacy.edges.empty() ? TMXWangType::Corner : TMXWangType::Edge;
    TMXReadContext::finishWangSet(set);
}

void JsonReading::readWangColors(const JsonObject& o, const char* key, TMXWangSet& set,
                                 std::vector<int>* numbers) {
    forEachObject(o, key, [&](const JsonObject& entry) {
        if (!m_Context.acceptWangColor(set)) return;
        TMXWangColor& color = set.colors.emplace_back();
        color.name = textMember(entry, "name");
        color.className = textMember(entry, "class");
        color.color = colourMember(entry, "color").value_or(0);
        color.tile = intMember(entry, "tile", -1);
        color.probability = doubleMember(entry, "probability", 1);
        readProperties(entry, color.properties);
        if (numbers) numbers->push_back(static_cast<int>(set.colors.size()));
    });
}

// Old files' terrains (editors 0.x to 1.4), each a colour of the corner set
// they become.
void JsonReading::readTerrains(const JsonObject& o, TMXReadContext::LegacyTerrains& terrains) {
    forEachObject(o, "terrains", [&](const JsonObject& entry) {
        TMXWangColor terrain;
        terrain.name = textMember(entry, "name");
        terrain.tile = intMember(entry, "tile", -1);
        readProperties(entry, terrain.properties);
        m_Context.addTerrain(terrains, std::move(terrain));
    });
}

void JsonReading::readTransformations(const JsonObject& o, TMXTileset& tileset) {
    const std::optional<JsonObject> given = objectMember(o, "transformations");
    if (!given) return;
    TMXTransformations& allowed = tileset.transformations.emplace();
    allowed.hflip = boolMember(*given, "hflip", false);
    allowed.vflip = boolMember(*given, "vflip", false);
    allowed.rotate = boolMember(*given, "rotate", false);
    allowed.preferUntransformed = boolMember(*given, "preferuntransformed", false);
}

// Editors from 1.2 write a tileset's tiles as an array of objects with their
// ids; editors 1.0 and 1.1 as one object keyed by tile id, with the tiles'
// properties apart in "tileproperties" and "tilepropertytypes".
void JsonReading::readTiles(const JsonObject& o, TMXTileset& tileset, const Source& from) {
    JsonObject byId;
    const std::optional<JsonValue> tiles = member(o, "tiles");
    if (tiles && tiles->get_object().get(byId) == simdjson::SUCCESS)
        readTilesById(byId, tileset, from);
    else
        forEachObject(o, "tiles", [&](const JsonObject& tile) {
            readTile(tile, intMember(tile, "id"), tileset, from);
        });
    readTileProperties(o, tileset);
}

void JsonReading::readTilesById(const JsonObject& tiles, TMXTileset& tileset, const Source& from) {
    for (simdjson::dom::key_value_pair field : tiles) {
        if (stopped()) return;
        const std::optional<int> id = tileIdOf(field.key);
        JsonObject tile;
        if (!id) continue;
        if (field.value.get_object().get(tile) == simdjson::SUCCESS)
            readTile(tile, *id, tileset, from);
        else
            wrongKind("tile " + std::string(field.key), field.value, "an object");
    }
}

void JsonReading::readTileProperties(const JsonObject& o, TMXTileset& tileset) {
    const std::optional<JsonObject> values = objectMember(o, "tileproperties");
    if (!values) return;
    const std::optional<JsonObject> types = objectMember(o, "tilepropertytypes");
    for (simdjson::dom::key_value_pair field : *values) {
        const std::optional<int> id = tileIdOf(field.key);
        JsonObject named;
        if (!id) continue;
        if (field.value.get_object().get(named) != simdjson::SUCCESS) {
            wrongKind("properties of tile " + std::string(field.key), field.value, "an object");
            continue;
        }
        const std::string key(field.key);
        const std::optional<JsonObject> typesOfTile =
            types ? objectMember(*types, key.c_str()) : std::nullopt;
        readNamedProperties(named, typesOfTile,
                            TMXReadContext::tileWithId(tileset, *id).properties);
    }
}

// A tile id written as an object's key; none (with a warning) for a key that
// is not a whole number from 0.
std::optional<int> JsonReading::tileIdOf(std::string_view key) const {
    int id = -1;
    const char* end = key.data() + key.size();
    const auto read = std::from_chars(key.data(), end, id);
    if (read.ec == std::errc() && read.ptr == end && id >= 0) return id;
    m_Context.warn(m_Path + ": tile id '" + std::string(key) + "' is not a tile id; tile ignored");
    return std::nullopt;
}

// A tileset's image: found, measured and cut.
void JsonReading::readTilesetImage(const JsonObject& o, TMXTileset& tileset, const Source& from) {
    tileset.image = TMXImage();
    if (textMember(o, "image").empty()) {
        m_Context.warn("tileset image without source, no tiles to draw");
        return;
    }
    if (readImage(o, tileset.image, from)) m_Context.cutTilesetImage(tileset);
}

// An image named by "image", with its declared "imagewidth" and
// "imageheight" and its "transparentcolor": found and measured.
bool JsonReading::readImage(const JsonObject& o, TMXImage& image, const Source& from) {
    image.source = textMember(o, "image");
    image.width = std::max(intMember(o, "imagewidth"), 0);
    image.height = std::max(intMember(o, "imageheight"), 0);
    if (const std::optional<uint32_t> key = colourMember(o, "transparentcolor"))
        image.trans = *key & 0xFFFFFFu;
    return m_Context.measureImage(image, from, member(o, "imagewidth").has_value(),
                                  member(o, "imageheight").has_value());
}

void JsonReading::readTile(const JsonObject& o, int id, TMXTileset& tileset, const Source& from) {
    TMXTile tile;
    tile.id = id;
    if (tile.id < 0) {
        m_Context.warn("tile id " + std::to_string(tile.id) + " is negative; tile ignored");
        return;
    }
    // Editors before 1.9 call a tile's class its type.
    tile.type = member(o, "class") ? textMember(o, "class") : textMember(o, "type");
    tile.probability = doubleMember(o, "probability", 1);
    tile.imageX = intMember(o, "x");
    tile.imageY = intMember(o, "y");
    tile.imageWidth = intMember(o, "width");
    tile.imageHeight = intMember(o, "height");
    m_Context.checkTileRect(tile);
    readProperties(o, tile.properties);
    if (member(o, "image")) readImage(o, tile.image, from);
    readAnimation(o, tile);
    if (m_Terrains)
        if (const std::optional<std::vector<int64_t>> corners = numbersMember(o, "terrain"))
            m_Context.addTerrainTile(*m_Terrains, id, *corners);
    if (const std::optional<JsonObject> group = objectMember(o, "objectgroup")) {
        tile.objectGroup.emplace();
        readCommonLayer(*group, *tile.objectGroup);
        readObjectGroup(*group, *tile.objectGroup, from);
    }
    TMXReadContext::storeTile(tileset, std::move(tile));
}

void JsonReading::readAnimation(const JsonObject& o, TMXTile& tile) {
    forEachObject(o, "animation", [&](const JsonObject& frame) {
        tile.animation.push_back(
            {intMember(frame, "tileid"), std::max(intMember(frame, "duration"), 0)});
    });
}

// ---- Layers -------------------------------------------------------------------

void JsonReading::readLayers(const JsonObject& holder, std::vector<TMXLayer>& layers) {
    forEachObject(holder, "layers", [&](const JsonObject& o) { readLayer(o, layers); });
}

void JsonReading::readLayer(const JsonObject& o, std::vector<TMXLayer>& layers) {
    const std::string type = textMember(o, "type");
    if (type != "tilelayer" && type != "objectgroup" && type != "imagelayer" && type != "group") {
        m_Context.warn("layer '" + textMember(o, "name") + "' has the unknown type '" + type +
                       "'; layer ignored");
        return;
    }
    layers.emplace_back();
    TMXLayer& layer = layers.back();
    readCommonLayer(o, layer);
    readProperties(o, layer.properties);
    if (type == "tilelayer") readTileLayer(o, layer);
    if (type == "objectgroup") readObjectGroup(o, layer, m_Context.mapSource());
    if (type == "imagelayer") readImageLayer(o, layer);
    if (type == "group") {
        layer.type = TMXLayerType::Group;
        readLayers(o, layer.layers);
    }
}

// What every kind of layer has. A layer's "type" is its kind, not a class.
void JsonReading::readCommonLayer(const JsonObject& o, TMXLayer& layer) {
    layer.id = std::max(intMember(o, "id"), 0);
    layer.name = textMember(o, "name");
    layer.className = textMember(o, "class");
    layer.visible = boolMember(o, "visible", true);
    layer.locked = boolMember(o, "locked", false);
    layer.opacity = std::clamp(doubleMember(o, "opacity", 1), 0.0, 1.0);
    layer.tintColor = colourMember(o, "tintcolor");
    layer.offsetX = doubleMember(o, "offsetx");
    layer.offsetY = doubleMember(o, "offsety");
    layer.parallaxX = doubleMember(o, "parallaxx", 1);
    layer.parallaxY = doubleMember(o, "parallaxy", 1);
}

// A tile layer's cells, or its chunks. Its own width and height are not
// read: a finite layer covers the map, and the context measures the chunks
// of an infinite one (as the editor's "startx"/"starty" report them).
void JsonReading::readTileLayer(const JsonObject& o, TMXLayer& layer) {
    layer.type = TMXLayerType::Tiles;
    TMXMap& map = m_Context.map();
    if (!map.infinite) m_Context.allocateLayer(layer);
    const std::string encoding = textMember(o, "encoding");
    const std::string compression = textMember(o, "compression");
    if (member(o, "chunks")) {
        layer.gids.clear();
        layer.gids.shrink_to_fit();
        forEachObject(o, "chunks", [&](const JsonObject& chunk) {
            readChunk(chunk, encoding, compression, layer);
        });
        return;
    }
    const std::optional<JsonValue> data = member(o, "data");
    if (map.infinite || !data) return;
    std::string problem;
    if (!decodeCells(data, encoding, compression, layer.gids, problem, false)) {
        std::fill(layer.gids.begin(), layer.gids.end(), 0);
        m_Context.refusePart("layer '" + layer.name + "' " + problem + "; layer refused");
        return;
    }
    m_Context.printGrid(layer.gids, layer.width);
}

// Chooses the decoding from the encoding: base64 text (then compressed or
// not, tolerant of short data unless `exactLength`, as for TMX), or an array
// of gids that must fill the cells exactly, as TMX's CSV must. The editor
// writes "csv" or nothing for arrays.
bool JsonReading::decodeCells(const std::optional<JsonValue>& data, const std::string& encoding,
                              const std::string& compression, TileCells& cells,
                              std::string& problem, bool exactLength) {
    if (encoding == "base64") {
        std::string_view text;
        if (data && data->get_string().get(text) == simdjson::SUCCESS)
            return decodeBase64Layer(text, compression, cells, problem, exactLength);
        problem = "has base64 encoding but its data is not text";
        return false;
    }
    if (!encoding.empty() && encoding != "csv") {
        problem = "uses the unknown encoding '" + encoding + "'";
        return false;
    }
    if (!compression.empty()) {
        problem = "uses compression '" + compression + "' without base64 encoding";
        return false;
    }
    JsonArray gids;
    if (!data || data->get_array().get(gids) != simdjson::SUCCESS) {
        problem = "has data that is neither an array of tile numbers nor base64 text";
        return false;
    }
    TileCells* const cut = cutFor(gids);
    const size_t count = cut ? cut->size() : elementCount(gids);
    if (count != cells.size()) {
        problem = "data holds " + std::to_string(count) + " values for " +
                  std::to_string(cells.size()) + " cells";
        return false;
    }
    // Each marker stands in one layer or chunk, so its cells are taken once.
    if (cut) {
        cells = std::move(*cut);
        return true;
    }
    size_t next = 0;
    for (JsonValue value : gids)
        if (!gidOf(value, cells[next++])) {
            problem = "data holds a value that is not a tile number";
            return false;
        }
    return true;
}

// Only a document that had arrays cut holds markers, and in it no "data"
// array left in place holds a lone number (JsonLayerArrays.h).
TileCells* JsonReading::cutFor(const JsonArray& gids) const {
    uint64_t index = 0;
    if (m_Cuts.empty() || gids.size() != 1 ||
        (*gids.begin()).get_uint64().get(index) != simdjson::SUCCESS || index >= m_Cuts.size())
        return nullptr;
    return &m_Cuts[index];
}

// A chunk of an infinite layer; its data must fill it, as the editor
// requires of chunks. An array's length is checked before any cell is
// allocated.
void JsonReading::readChunk(const JsonObject& o, const std::string& encoding,
                            const std::string& compression, TMXLayer& layer) {
    TMXChunk chunk;
    chunk.x = intMember(o, "x");
    chunk.y = intMember(o, "y");
    chunk.width = intMember(o, "width");
    chunk.height = intMember(o, "height");
    const std::string where = "chunk at " + std::to_string(chunk.x) + ", " +
                              std::to_string(chunk.y) + " of layer '" + layer.name + "'";
    const std::optional<JsonValue> data = member(o, "data");
    size_t held = 0;
    std::string_view text;
    JsonArray gids;
    if (data && data->get_string().get(text) == simdjson::SUCCESS) {
        held = text.size();
    } else if (data && data->get_array().get(gids) == simdjson::SUCCESS) {
        const TileCells* const cut = cutFor(gids);
        const size_t count = cut ? cut->size() : elementCount(gids);
        if (chunk.width > 0 && chunk.height > 0 &&
            count != size_t(chunk.width) * size_t(chunk.height)) {
            m_Context.refusePart(where + " holds " + std::to_string(count) + " values for " +
                                 std::to_string(size_t(chunk.width) * size_t(chunk.height)) +
                                 " cells; map refused");
            return;
        }
        held = count * sizeof(uint32_t);
    }
    if (!m_Context.allocateChunk(chunk, held, layer.name)) return;
    std::string problem;
    if (!decodeCells(data, encoding, compression, chunk.gids, problem, true)) {
        m_Context.refusePart(where + " " + problem + "; map refused");
        return;
    }
    layer.chunks.push_back(std::move(chunk));
}

void JsonReading::readObjectGroup(const JsonObject& o, TMXLayer& layer, const Source& from) {
    layer.type = TMXLayerType::Objects;
    layer.indexDrawOrder = textMember(o, "draworder") == "index";
    layer.color = colourMember(o, "color");
    forEachObject(o, "objects", [&](const JsonObject& entry) {
        if (!m_Context.countObject()) return;
        layer.objects.emplace_back();
        readObject(entry, layer.objects.back(), from);
    });
}

// An image layer. Editors before 1.0 placed image layers with x and y and
// wrote no offset; the editor now writes both, the same, so x and y are the
// offset only when no offset is given.
void JsonReading::readImageLayer(const JsonObject& o, TMXLayer& layer) {
    layer.type = TMXLayerType::Image;
    layer.x = intMember(o, "x");
    layer.y = intMember(o, "y");
    if (!member(o, "offsetx") && !member(o, "offsety")) {
        layer.offsetX = layer.x;
        layer.offsetY = layer.y;
    }
    layer.repeatX = boolMember(o, "repeatx", false);
    layer.repeatY = boolMember(o, "repeaty", false);
    if (member(o, "image")) readImage(o, layer.image, m_Context.mapSource());
}

// ---- Objects ------------------------------------------------------------------

// An object: its template's values first, when it names one, then its own
// members over them.
void JsonReading::readObject(const JsonObject& o, TMXObject& object, const Source& from) {
    if (member(o, "template")) {
        const std::string source = textMember(o, "template");
        if (!source.empty() && !m_Context.applyTemplate(source, from, object)) return;
    }
    readObjectFields(o, object);
    readProperties(o, object.properties);
    readObjectShape(o, object);
}

// Only the members the object has: the rest keep the template's values.
void JsonReading::readObjectFields(const JsonObject& o, TMXObject& object) {
    object.id = std::max(intMember(o, "id", object.id), 0);
    object.name = textMember(o, "name", object.name);
    // Editors before 1.9 call an object's class its type.
    object.type = member(o, "class") ? textMember(o, "class", object.type)
                                     : textMember(o, "type", object.type);
    object.x = doubleMember(o, "x", object.x);
    object.y = doubleMember(o, "y", object.y);
    object.width = doubleMember(o, "width", object.width);
    object.height = doubleMember(o, "height", object.height);
    object.rotation = doubleMember(o, "rotation", object.rotation);
    if (const std::optional<JsonValue> gid = member(o, "gid")) {
        if (!gidOf(*gid, object.gid)) {
            m_Context.warn("object gid '" + scalarText(*gid) +
                           "' is not a tile number; no tile used");
            object.gid = 0;
        }
    }
    object.visible = boolMember(o, "visible", object.visible);
}

void JsonReading::readObjectShape(const JsonObject& o, TMXObject& object) {
    if (boolMember(o, "ellipse", false)) object.shape = TMXShape::Ellipse;
    if (boolMember(o, "point", false)) object.shape = TMXShape::Point;
    if (const std::optional<JsonArray> points = arrayMember(o, "polygon")) {
        object.shape = TMXShape::Polygon;
        object.points = readPoints(*points);
    }
    if (const std::optional<JsonArray> points = arrayMember(o, "polyline")) {
        object.shape = TMXShape::Polyline;
        object.points = readPoints(*points);
    }
    if (const std::optional<JsonObject> text = objectMember(o, "text")) {
        object.shape = TMXShape::Text;
        readTextShape(*text, object.text);
    }
}

// {"x": .., "y": ..} points; anything else among them is warned of and left
// out.
std::vector<TMXPoint> JsonReading::readPoints(const JsonArray& points) {
    std::vector<TMXPoint> read;
    for (JsonValue entry : points) {
        JsonObject point;
        double x = 0, y = 0;
        if (entry.get_object().get(point) == simdjson::SUCCESS &&
            point["x"].get_double().get(x) == simdjson::SUCCESS &&
            point["y"].get_double().get(y) == simdjson::SUCCESS && std::fabs(x) <= kMaxMagnitude &&
            std::fabs(y) <= kMaxMagnitude)
            read.push_back({x, y});
        else
            m_Context.warn(m_Path + ": an object's point is not {x, y}; left out");
    }
    return read;
}

void JsonReading::readTextShape(const JsonObject& o, TMXText& text) {
    text.text = textMember(o, "text", text.text);
    text.fontFamily = textMember(o, "fontfamily", text.fontFamily);
    text.pixelSize = intMember(o, "pixelsize", text.pixelSize);
    text.wrap = boolMember(o, "wrap", text.wrap);
    text.bold = boolMember(o, "bold", text.bold);
    text.italic = boolMember(o, "italic", text.italic);
    text.underline = boolMember(o, "underline", text.underline);
    text.strikeout = boolMember(o, "strikeout", text.strikeout);
    text.kerning = boolMember(o, "kerning", text.kerning);
    if (std::optional<uint32_t> colour = colourMember(o, "color")) text.color = *colour;
    text.hAlign = textMember(o, "halign", text.hAlign);
    text.vAlign = textMember(o, "valign", text.vAlign);
}

// ---- Properties ---------------------------------------------------------------

void JsonReading::readProperties(const JsonObject& holder, TMXProperties& properties) {
    // Editors before 1.2 write one object of name: value, the types apart.
    JsonObject named;
    const std::optional<JsonValue> given = member(holder, "properties");
    if (given && given->get_object().get(named) == simdjson::SUCCESS) {
        readNamedProperties(named, objectMember(holder, "propertytypes"), properties);
        return;
    }
    forEachObject(holder, "properties", [&](const JsonObject& o) {
        TMXProperty property;
        readProperty(o, property);
        properties.set(std::move(property));
    });
}

void JsonReading::readProperty(const JsonObject& o, TMXProperty& property) {
    property.name = textMember(o, "name");
    property.propertyType = textMember(o, "propertytype");
    const std::string typeName = textMember(o, "type");
    m_Context.setPropertyType(property, typeName);
    const std::optional<JsonValue> value = member(o, "value");
    if (property.type == TMXPropertyType::Class) {
        JsonObject members;
        if (value && value->get_object().get(members) == simdjson::SUCCESS)
            readMembers(members, property.members);
        else if (value)
            wrongKind("property '" + property.name + "' value", *value, "an object of members");
        return;
    }
    const bool scalar =
        value && value->type() != element_type::ARRAY && value->type() != element_type::OBJECT;
    if (value && !scalar) wrongKind("property '" + property.name + "' value", *value, "a value");
    normalise(scalar ? &*value : nullptr, property);
}

// Properties as editors before 1.2 write them: values by name, and their
// types by name in `types`; a value without one is typed by its kind, as
// the editor reads it (a whole number an int, another number a float).
void JsonReading::readNamedProperties(const JsonObject& values,
                                      const std::optional<JsonObject>& types,
                                      TMXProperties& properties) {
    for (simdjson::dom::key_value_pair field : values) {
        TMXProperty property;
        property.name = std::string(field.key);
        const JsonValue& json = field.value;
        const std::string typeName = types ? textMember(*types, property.name.c_str()) : "";
        m_Context.setPropertyType(property, typeName.empty() ? kindTypeName(json) : typeName);
        if (json.type() == element_type::ARRAY || json.type() == element_type::OBJECT) {
            wrongKind("property '" + property.name + "' value", json, "a value");
            continue;
        }
        normalise(&json, property);
        properties.set(std::move(property));
    }
}

// Sets a property's value (null for none) as the context normalises it for
// every syntax; numbers and booleans where a string is due are kept as their
// text, with a warning.
void JsonReading::normalise(const JsonValue* json, TMXProperty& property) {
    const bool present = json != nullptr && json->type() != element_type::NULL_VALUE;
    const std::string value = present ? scalarText(*json) : "";
    if ((property.type == TMXPropertyType::String || property.type == TMXPropertyType::File) &&
        present && json->type() != element_type::STRING)
        m_Context.warn("property '" + property.name + "' of type " +
                       propertyTypeName(property.type) + " has the value '" + value +
                       "'; read as its text");
    m_Context.setPropertyValue(property, value);
}

// A class value's members: the JSON holds no member types, so each is typed
// by its value's kind (true/false a bool, an integral number an int, other
// numbers a float, text a string, an object a class of its own).
void JsonReading::readMembers(const JsonObject& value, TMXProperties& members) {
    for (simdjson::dom::key_value_pair field : value) {
        TMXProperty property;
        property.name = std::string(field.key);
        const JsonValue& json = field.value;
        switch (json.type()) {
            case element_type::BOOL: property.type = TMXPropertyType::Bool; break;
            case element_type::INT64:
            case element_type::UINT64: property.type = TMXPropertyType::Int; break;
            case element_type::DOUBLE: property.type = TMXPropertyType::Float; break;
            case element_type::STRING: property.type = TMXPropertyType::String; break;
            case element_type::OBJECT: property.type = TMXPropertyType::Class; break;
            case element_type::ARRAY:
            case element_type::NULL_VALUE:
                wrongKind("member " + quoted(std::string(field.key)), json, "a value");
                continue;
        }
        JsonObject nested;
        if (json.get_object().get(nested) == simdjson::SUCCESS)
            readMembers(nested, property.members);
        else
            normalise(&json, property);
        auto same = std::find_if(members.list.begin(), members.list.end(),
                                 [&](const TMXProperty& p) { return p.name == property.name; });
        if (same != members.list.end())
            *same = std::move(property);
        else
            members.list.push_back(std::move(property));
    }
}

// The root object of a parsed document; false when the root is no object.
bool rootObject(const Document& doc, JsonObject& root) {
    return doc.root.get_object().get(root) == simdjson::SUCCESS;
}

}  // namespace

namespace tmxsyntax {

bool readJsonMap(TMXReadContext& context, const std::string& path) {
    Document doc;
    std::string refusal;
    const Parse parsed = parseDocument(path, doc, context, refusal);
    JsonObject root;
    if (parsed == Parse::Refused) {
        context.noteRefusedDocument(refusal);
        return false;
    }
    if (parsed != Parse::Parsed || !rootObject(doc, root)) {
        context.noteUnreadable("cannot be read or is not well-formed JSON");
        return false;
    }
    JsonReading(context, path, doc.cuts).readMapDocument(root);
    return !context.refused();
}

bool readJsonTileset(TMXReadContext& context, const std::string& path, TMXTileset& tileset) {
    Document doc;
    std::string refusal;
    const Parse parsed = parseDocument(path, doc, context, refusal);
    if (parsed == Parse::Refused) {
        context.refusePart("tileset file " + path + " is too large or nested too deeply; refused");
        return false;
    }
    JsonObject root;
    if (parsed != Parse::Parsed || !rootObject(doc, root)) {
        context.refuseTilesetFile(path);
        return false;
    }
    return JsonReading(context, path, doc.cuts)
        .readTilesetDocument(root, TMXReadContext::Source{path, false}, tileset);
}

bool readJsonTemplate(TMXReadContext& context, const std::string& path, TemplateContent& content) {
    Document doc;
    std::string refusal;
    const Parse parsed = parseDocument(path, doc, context, refusal);
    JsonObject root, templated;
    std::string_view type = "template";
    const bool usable =
        parsed == Parse::Parsed && rootObject(doc, root) &&
        root["object"].get_object().get(templated) == simdjson::SUCCESS &&
        (root["type"].error() != simdjson::SUCCESS ||
         (root["type"].get_string().get(type) == simdjson::SUCCESS && type == "template"));
    if (!usable) {
        context.refuseTemplateFile(path);
        return false;
    }
    JsonReading reading(context, path, doc.cuts);
    reading.readObject(templated, content.object, TMXReadContext::Source{path, false});
    JsonObject tileset;
    if (root["tileset"].get_object().get(tileset) == simdjson::SUCCESS) {
        std::string_view source;
        if (tileset["source"].get_string().get(source) == simdjson::SUCCESS)
            content.tilesetSource = std::string(source);
        int64_t firstGid = 1;
        if (tileset["firstgid"].get_int64().get(firstGid) == simdjson::SUCCESS)
            content.tilesetFirstGid =
                static_cast<int>(std::clamp<int64_t>(firstGid, INT_MIN, INT_MAX));
    }
    return !context.refused();
}

}  // namespace tmxsyntax
