#include "TMXReader.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <set>

#include <SDL/SDL_image.h>

#include "TMXLayerData.h"
#include "TMXXml.h"

using namespace tmxxml;

namespace {

// Sizes come from the file. A map beyond these sides or this many cells
// (64 MiB of tile numbers) is refused rather than allocated, and so is a
// layer (or chunk) that would take all layers past four such grids.
constexpr int kMaxMapSide = 1 << 16;
constexpr int64_t kMaxMapCells = int64_t(1) << 24;
constexpr size_t kMaxLayerCells = size_t(1) << 26;
// Chunk positions beyond this distance from the origin are refused, so that
// no sum of a position and a size can overflow.
constexpr int kMaxChunkReach = 1 << 28;
// A chunk's cells are allocated only when its data could hold them: zlib,
// the most compact form the editor writes, expands at most this many times.
constexpr size_t kMaxExpansion = 1032;
// Tiles all tilesets together may be cut into (64 MiB of frames).
constexpr int64_t kMaxTilesetTiles = int64_t(1) << 22;
// Objects of all object groups together.
constexpr size_t kMaxObjects = size_t(1) << 20;
// Templates may name templates only this deep; a loop is refused sooner.
constexpr int kMaxTemplateDepth = 8;
// The editor keeps the tiles of infinite layers in blocks of this side.
constexpr int kBlockSide = 16;

// The folder part of a path, with its final '/' ("" for none).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// A file's identity for caching: its path with "." and ".." folded away.
std::string identity(const std::string& path) {
    return std::filesystem::path(path).lexically_normal().string();
}

// Whole tiles of `tile` pixels with `spacing` between them that fit in
// `size` pixels after a margin on both sides, as the editor cuts images.
int tilesAcross(int size, int tile, int spacing, int margin) {
    const int64_t step = int64_t(tile) + spacing;
    const int64_t room = int64_t(size) - 2 * int64_t(margin) + spacing;
    if (tile <= 0 || step <= 0 || room <= 0) return 0;
    return static_cast<int>(room / step);
}

// A PNG's size from its header, without decoding it.
bool pngSize(std::FILE* file, int& width, int& height) {
    unsigned char head[24];
    if (std::fread(head, 1, sizeof head, file) != sizeof head) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return false;
    auto be32 = [](const unsigned char* b) {
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    };
    const uint32_t w = be32(head + 16), h = be32(head + 20);
    if (w == 0 || h == 0 || w > INT_MAX || h > INT_MAX) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The size of an image file: read from a PNG's header, or by decoding any
// other format. False when it is no image.
bool imageSize(const std::string& path, int& width, int& height) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const bool png = pngSize(file, width, height);
    std::fclose(file);
    if (png) return true;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) return false;
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return width > 0 && height > 0;
}

// The 4-character field of every number below 10000, built once: printing
// a large map's grid is mostly copying these.
struct ShortFields {
    char text[10000][4];
    ShortFields() {
        for (int v = 0; v < 10000; ++v) {
            int n = v;
            for (int i = 3; i >= 0; --i) {
                text[v][i] = (i == 3 || n != 0) ? static_cast<char>('0' + n % 10) : ' ';
                n /= 10;
            }
        }
    }
};
const ShortFields kShortFields;

// Writes a gid as the signed number of its four bytes, right-aligned in a
// field of 4 characters (wider numbers take the room they need, at most 11
// characters), and returns the end.
char* putField(char* out, uint32_t gid) {
    const int value = static_cast<int>(gid);
    if (value >= 0 && value < 10000) {
        std::memcpy(out, kShortFields.text[value], 4);
        return out + 4;
    }
    char digits[11];
    int n = 0;
    uint32_t magnitude = value < 0 ? 0u - gid : gid;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[n++] = '-';
    for (int pad = n; pad < 4; ++pad) *out++ = ' ';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// One line per row, each built in one buffer and written with one call.
void printGrid(const std::vector<uint32_t>& cells, int columns) {
    if (columns <= 0) return;
    std::vector<char> line(size_t(columns) * 11 + 1);
    for (size_t start = 0; start < cells.size(); start += size_t(columns)) {
        char* end = line.data();
        for (size_t i = start; i < start + size_t(columns); ++i) end = putField(end, cells[i]);
        *end++ = '\n';
        std::cout.write(line.data(), end - line.data());
        std::cout.flush();
    }
}

bool parseStagger(const TiXmlElement& elem, TMXMap& map) {
    const std::string axis = readText(elem, "staggeraxis");
    const std::string index = readText(elem, "staggerindex");
    if (!axis.empty() && axis != "x" && axis != "y") return false;
    if (!index.empty() && index != "odd" && index != "even") return false;
    map.staggerAxis = axis == "x" ? TMXStaggerAxis::X : TMXStaggerAxis::Y;
    map.staggerIndex = index == "even" ? TMXStaggerIndex::Even : TMXStaggerIndex::Odd;
    return true;
}

// The ids of a layer tree, depth first, a group before its children.
template <typename Visit>
void forEachLayer(std::vector<TMXLayer>& layers, Visit visit) {
    for (TMXLayer& layer : layers) {
        visit(layer);
        forEachLayer(layer.layers, visit);
    }
}

// The 16 x 16-cell blocks that hold a tile of a chunked layer, as x, y,
// width and height in cells (all 0 when no block does).
void coverBlocks(TMXLayer& layer) {
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    auto floorBlock = [](int64_t v) {
        return (v >= 0 ? v / kBlockSide : -((-v + kBlockSide - 1) / kBlockSide)) * kBlockSide;
    };
    for (const TMXChunk& chunk : layer.chunks)
        for (size_t i = 0; i < chunk.gids.size(); ++i) {
            if (chunk.gids[i] == 0) continue;
            const int64_t col = chunk.x + int64_t(i % size_t(chunk.width));
            const int64_t row = chunk.y + int64_t(i / size_t(chunk.width));
            left = std::min(left, floorBlock(col));
            top = std::min(top, floorBlock(row));
            right = std::max(right, floorBlock(col) + kBlockSide);
            bottom = std::max(bottom, floorBlock(row) + kBlockSide);
        }
    if (left > right) return;
    layer.x = static_cast<int>(left);
    layer.y = static_cast<int>(top);
    layer.width = static_cast<int>(right - left);
    layer.height = static_cast<int>(bottom - top);
}

// One read of one map: the map document, and the tileset and template files
// it names, into a map model.
class MapReading {
public:
    MapReading(TMXMap& map, bool logging, const TMXReader::TilesetImageHook& hook)
        : m_Map(map), m_Logging(logging), m_Hook(hook) {}

    bool run(const std::string& path, std::string& problem);

private:
    // A file being read: where it is, and whether it is the map document
    // (whose elements are logged and whose paths try "data/maps/" first).
    struct Source {
        std::string path;
        bool isMap;
    };

    // Logging and refusals.
    void enter(const TiXmlElement& elem);
    void skip(const TiXmlElement& elem);
    void refuseMap(const std::string& why);
    void refusePart(const std::string& why);
    bool stopped() const { return m_MapRefused; }
    std::string resolve(const std::string& source, const Source& from) const;

    // The map and its children.
    void readMapAttributes(const TiXmlElement& elem);
    void readLayerList(const TiXmlElement& parent, std::vector<TMXLayer>& layers,
                       TMXProperties& properties, bool mapLevel);
    void readCommonLayer(const TiXmlElement& elem, TMXLayer& layer);
    void finishMap();

    // Properties.
    void readProperties(const TiXmlElement& elem, TMXProperties& properties);
    void readProperty(const TiXmlElement& elem, TMXProperty& property);

    // Tilesets.
    void readTilesetElement(const TiXmlElement& elem);
    bool readExternalTileset(const std::string& source, const Source& from, TMXTileset& tileset);
    bool readTilesetAttributes(const TiXmlElement& elem, TMXTileset& tileset);
    void readTilesetChildren(const TiXmlElement& elem, TMXTileset& tileset, const Source& from);
    void readTilesetImage(const TiXmlElement& elem, TMXTileset& tileset, const Source& from);
    void readTile(const TiXmlElement& elem, TMXTileset& tileset, const Source& from);
    void finishTileset(TMXTileset& tileset);
    bool readImage(const TiXmlElement& elem, TMXImage& image, const Source& from);
    int tilesetIndexFor(const std::string& source, const Source& from);

    // Layers.
    void readTileLayer(const TiXmlElement& elem, TMXLayer& layer);
    void readData(const TiXmlElement& elem, TMXLayer& layer);
    bool decodeCells(const TiXmlElement& data, const TiXmlElement& holder, TileCells& cells,
                     std::string& problem, bool exactLength);
    void readChunk(const TiXmlElement& elem, const TiXmlElement& data, TMXLayer& layer);
    bool allocateCells(TileCells& cells, size_t count, const std::string& what);
    void readObjectGroup(const TiXmlElement& elem, TMXLayer& layer, const Source& from);
    void readImageLayer(const TiXmlElement& elem, TMXLayer& layer);

    // Objects and templates.
    void readObject(const TiXmlElement& elem, TMXObject& object, const Source& from);
    void readObjectAttributes(const TiXmlElement& elem, TMXObject& object);
    void readObjectShape(const TiXmlElement& elem, TMXObject& object);
    bool applyTemplate(const std::string& source, const Source& from, TMXObject& object);
    void sizeTileObjects(std::vector<TMXLayer>& layers);

    TMXMap& m_Map;
    bool m_Logging;
    const TMXReader::TilesetImageHook& m_Hook;
    Source m_MapSource;
    int m_Quiet = 0;  // files other than the map being read: not logged
    bool m_MapRefused = false;
    bool m_PartRefused = false;
    std::string m_Problem;
    size_t m_LayerCells = 0;
    int64_t m_TilesetTiles = 0;
    size_t m_Objects = 0;
    // Tileset files read so far, by identity, with their index in the map.
    std::map<std::string, int> m_TilesetFiles;
    // Template files read so far, by identity, and those being read.
    std::map<std::string, TMXObject> m_Templates;
    std::vector<std::string> m_TemplateStack;
};

bool MapReading::run(const std::string& path, std::string& problem) {
    TiXmlDocument doc;
    const Parse parsed = parseDocument(path, doc);
    if (parsed != Parse::Parsed) {
        problem = parsed == Parse::Refused
                      ? path + " is too large or nested too deeply"
                      : path + " cannot be read or is not well-formed XML";
        return false;
    }
    m_MapSource = {path, true};
    const TiXmlElement* root = doc.RootElement();
    for (const TiXmlElement* elem = root; elem != nullptr && !stopped();
         elem = elem->NextSiblingElement()) {
        if (elem->ValueStr() != "map") {
            skip(*elem);
            continue;
        }
        enter(*elem);
        readMapAttributes(*elem);
        if (!stopped()) readLayerList(*elem, m_Map.layers, m_Map.properties, true);
    }
    if (!stopped()) finishMap();
    problem = m_Problem;
    return !m_MapRefused && !m_PartRefused;
}

void MapReading::enter(const TiXmlElement& elem) {
    if (m_Logging && m_Quiet == 0 && !stopped()) std::cout << ">>>" << elem.Value() << std::endl;
}

// Logs an element the model does not hold, with everything inside it.
void MapReading::skip(const TiXmlElement& elem) {
    if (!m_Logging || m_Quiet > 0) return;
    enter(elem);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        skip(*child);
}

void MapReading::refuseMap(const std::string& why) {
    std::cout << "Warning: " << why << std::endl;
    if (m_Problem.empty()) m_Problem = why;
    m_MapRefused = true;
}

void MapReading::refusePart(const std::string& why) {
    std::cout << "Warning: " << why << std::endl;
    if (m_Problem.empty()) m_Problem = why;
    m_PartRefused = true;
}

// Where a file named by `from` is: the map's names are tried under
// "data/maps/" first, as maps of this base have always placed them, then
// beside the map as the editor writes them; other files' names are relative
// to their own folder. When nothing is found, the first place tried.
std::string MapReading::resolve(const std::string& source, const Source& from) const {
    if (!source.empty() && source[0] == '/') return source;
    const std::string beside = folderOf(from.path) + source;
    if (!from.isMap) return beside;
    const std::string usual = "data/maps/" + source;
    return exists(usual) || !exists(beside) ? usual : beside;
}

void MapReading::readMapAttributes(const TiXmlElement& elem) {
    const int columns = readInt(elem, "width");
    const int rows = readInt(elem, "height");
    m_Map.infinite = readInt(elem, "infinite") != 0;
    // An infinite map's size is only the editor's view of it.
    if (!m_Map.infinite && (columns < 0 || rows < 0 || columns > kMaxMapSide ||
                            rows > kMaxMapSide || int64_t(columns) * rows > kMaxMapCells)) {
        refuseMap("map size " + std::to_string(columns) + " x " + std::to_string(rows) +
                  " refused");
        return;
    }
    m_Map.width = std::max(columns, 0);
    m_Map.height = std::max(rows, 0);
    m_Map.tileWidth = readInt(elem, "tilewidth");
    m_Map.tileHeight = readInt(elem, "tileheight");
    const std::string orientation = readText(elem, "orientation");
    if (!orientation.empty() && !parseOrientation(orientation, m_Map.orientation)) {
        refuseMap("map orientation '" + orientation + "' is not known; map refused");
        return;
    }
    const std::string order = readText(elem, "renderorder");
    if (!order.empty() && !parseRenderOrder(order, m_Map.renderOrder))
        std::cout << "Warning: map render order '" << order << "' is not known; right-down used"
                  << std::endl;
    if (!parseStagger(elem, m_Map))
        std::cout << "Warning: map stagger axis or index is not known; y and odd used" << std::endl;
    m_Map.hexSideLength = readInt(elem, "hexsidelength");
    m_Map.parallaxOriginX = readDouble(elem, "parallaxoriginx");
    m_Map.parallaxOriginY = readDouble(elem, "parallaxoriginy");
    m_Map.backgroundColor = readColour(elem, "backgroundcolor");
    m_Map.nextLayerId = std::max(readInt(elem, "nextlayerid", 1), 1);
    m_Map.nextObjectId = std::max(readInt(elem, "nextobjectid", 1), 1);
    m_Map.className = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
}

// The children of the map or of a group: layers of every kind, the owner's
// properties, and at the map's level its tilesets.
void MapReading::readLayerList(const TiXmlElement& parent, std::vector<TMXLayer>& layers,
                               TMXProperties& properties, bool mapLevel) {
    for (const TiXmlElement* child = parent.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (mapLevel && name == "tileset") {
            readTilesetElement(*child);
        } else if (name == "properties") {
            readProperties(*child, properties);
        } else if (name == "layer" || name == "objectgroup" || name == "imagelayer" ||
                   name == "group") {
            layers.emplace_back();
            TMXLayer& layer = layers.back();
            enter(*child);
            readCommonLayer(*child, layer);
            if (name == "layer") readTileLayer(*child, layer);
            if (name == "objectgroup") readObjectGroup(*child, layer, m_MapSource);
            if (name == "imagelayer") readImageLayer(*child, layer);
            if (name == "group") {
                layer.type = TMXLayerType::Group;
                readLayerList(*child, layer.layers, layer.properties, false);
            }
        } else {
            skip(*child);
        }
    }
}

void MapReading::readCommonLayer(const TiXmlElement& elem, TMXLayer& layer) {
    layer.id = std::max(readInt(elem, "id"), 0);
    layer.name = readText(elem, "name");
    layer.className = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
    layer.visible = readBool(elem, "visible", true);
    layer.locked = readBool(elem, "locked", false);
    layer.opacity = std::clamp(readDouble(elem, "opacity", 1), 0.0, 1.0);
    layer.tintColor = readColour(elem, "tintcolor");
    layer.offsetX = readDouble(elem, "offsetx");
    layer.offsetY = readDouble(elem, "offsety");
    layer.parallaxX = readDouble(elem, "parallaxx", 1);
    layer.parallaxY = readDouble(elem, "parallaxy", 1);
}

// Settles what depends on the whole map: ids for layers and objects that
// have none (in document order, a group before its children, as the editor
// numbers them), the next ids past every id in use, and the size of tile
// objects that give none.
void MapReading::finishMap() {
    int maxLayerId = 0, maxObjectId = 0;
    forEachLayer(m_Map.layers, [&](TMXLayer& layer) {
        maxLayerId = std::max(maxLayerId, layer.id);
        for (const TMXObject& object : layer.objects) maxObjectId = std::max(maxObjectId, object.id);
    });
    if (maxLayerId < INT_MAX) m_Map.nextLayerId = std::max(m_Map.nextLayerId, maxLayerId + 1);
    if (maxObjectId < INT_MAX) m_Map.nextObjectId = std::max(m_Map.nextObjectId, maxObjectId + 1);
    forEachLayer(m_Map.layers, [&](TMXLayer& layer) {
        if (layer.id == 0 && m_Map.nextLayerId < INT_MAX) layer.id = m_Map.nextLayerId++;
        for (TMXObject& object : layer.objects)
            if (object.id == 0 && m_Map.nextObjectId < INT_MAX) object.id = m_Map.nextObjectId++;
        if (!layer.chunks.empty()) coverBlocks(layer);
    });
    sizeTileObjects(m_Map.layers);
}

// ---------------------------------------------------------------------------
// Properties

void MapReading::readProperties(const TiXmlElement& elem, TMXProperties& properties) {
    enter(elem);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "property") {
            skip(*child);
            continue;
        }
        enter(*child);
        TMXProperty property;
        readProperty(*child, property);
        // A name given twice keeps its last value, as the editor does.
        auto same = std::find_if(properties.list.begin(), properties.list.end(),
                                 [&](const TMXProperty& p) { return p.name == property.name; });
        if (same != properties.list.end())
            *same = std::move(property);
        else
            properties.list.push_back(std::move(property));
    }
}

// Reads one property and normalises its value to its type. A value that
// does not fit its type is kept as the editor keeps it: an int, float or
// colour as a string of its text, an object reference as no object, a bool
// as true unless it says "false" or "0"; each with a warning.
void MapReading::readProperty(const TiXmlElement& elem, TMXProperty& property) {
    property.name = readText(elem, "name");
    property.propertyType = readText(elem, "propertytype");
    const std::string typeName = readText(elem, "type");
    if (!parsePropertyType(typeName, property.type))
        std::cout << "Warning: property '" << property.name << "' has the unknown type '"
                  << typeName << "'; read as a string" << std::endl;

    std::string value = readText(elem, "value");
    if (elem.Attribute("value") == nullptr)
        if (const std::string* text = elementText(elem)) value = *text;
    auto misfit = [&](const char* readAs) {
        std::cout << "Warning: property '" << property.name << "' of type "
                  << propertyTypeName(property.type) << " has the value '" << value
                  << "'; read as " << readAs << std::endl;
    };
    auto asString = [&]() {
        misfit("a string");
        property.type = TMXPropertyType::String;
        property.value = value;
    };
    char* end = nullptr;
    switch (property.type) {
        case TMXPropertyType::String:
        case TMXPropertyType::File: property.value = value; break;
        case TMXPropertyType::Int: {
            const long long n = std::strtoll(value.c_str(), &end, 10);
            if (value.empty())
                property.value = "0";
            else if (*end != '\0' || n < INT_MIN || n > INT_MAX)
                asString();
            else
                property.value = std::to_string(n);
            break;
        }
        case TMXPropertyType::Object: {
            const long long n = std::strtoll(value.c_str(), &end, 10);
            const bool fits = !value.empty() && *end == '\0' && n >= 0 && n <= INT_MAX;
            if (!fits && !value.empty()) misfit("no object");
            property.value = fits ? std::to_string(n) : "0";
            break;
        }
        case TMXPropertyType::Float: {
            const double d = std::strtod(value.c_str(), &end);
            if (value.empty())
                property.value = "0";
            else if (*end != '\0' || d != d)
                asString();
            else
                property.value = value;
            break;
        }
        case TMXPropertyType::Bool: {
            std::string word = value;
            for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool isFalse = word.empty() || word == "0" || word == "false";
            if (!word.empty() && word != "0" && word != "1" && word != "false" && word != "true")
                misfit(isFalse ? "false" : "true");
            property.value = isFalse ? "false" : "true";
            break;
        }
        case TMXPropertyType::Color: {
            const std::optional<uint32_t> colour = parseColour(value);
            if (!colour && !value.empty()) {
                asString();
                break;
            }
            char text[10] = "";
            if (colour) std::snprintf(text, sizeof text, "#%08x", *colour);
            property.value = text;
            break;
        }
        case TMXPropertyType::Class:
            for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
                 child = child->NextSiblingElement()) {
                if (child->ValueStr() == "properties")
                    readProperties(*child, property.members);
                else
                    skip(*child);
            }
            return;
    }
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        skip(*child);
}

// ---------------------------------------------------------------------------
// Tilesets

void MapReading::readTilesetElement(const TiXmlElement& elem) {
    enter(elem);
    TMXTileset tileset;
    if (elem.Attribute("firstgid") != nullptr) tileset.firstGid = readInt(elem, "firstgid");
    if (tileset.firstGid < 1) {
        refusePart("tileset firstgid " + std::to_string(tileset.firstGid) +
                   " is not a positive number; tileset refused");
        return;
    }
    const char* source = elem.Attribute("source");
    if (source != nullptr) {
        tileset.source = source;
        // The tileset joins the map before it is read, so that the hook finds
        // it as the map's last tileset.
        m_Map.tilesets.push_back(std::move(tileset));
        const int index = static_cast<int>(m_Map.tilesets.size()) - 1;
        if (readExternalTileset(source, m_MapSource, m_Map.tilesets.back()))
            m_TilesetFiles[identity(resolve(source, m_MapSource))] = index;
        for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            skip(*child);
        return;
    }
    m_Map.tilesets.push_back(std::move(tileset));
    TMXTileset& embedded = m_Map.tilesets.back();
    if (!readTilesetAttributes(elem, embedded)) {
        for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            skip(*child);
        return;
    }
    readTilesetChildren(elem, embedded, m_MapSource);
    finishTileset(embedded);
}

// A .tsx file: a tileset element with the attributes and children of an
// embedded one. Paths inside it are relative to its own folder.
bool MapReading::readExternalTileset(const std::string& source, const Source& from,
                                     TMXTileset& tileset) {
    const std::string path = resolve(source, from);
    TiXmlDocument doc;
    const Parse parsed = parseDocument(path, doc);
    if (parsed == Parse::Refused) {
        refusePart("tileset file " + path + " is too large or nested too deeply; refused");
        return false;
    }
    const TiXmlElement* root = doc.RootElement();
    if (parsed != Parse::Parsed || root == nullptr || root->ValueStr() != "tileset") {
        refusePart("tileset file " + path + " cannot be read or holds no tileset; refused");
        return false;
    }
    if (root->Attribute("source") != nullptr) {
        refusePart("tileset file " + path + " names a tileset file itself; refused");
        return false;
    }
    if (!readTilesetAttributes(*root, tileset)) return false;
    ++m_Quiet;
    readTilesetChildren(*root, tileset, Source{path, false});
    --m_Quiet;
    finishTileset(tileset);
    return true;
}

// Reads the tile geometry. Tiles without width or height would cut nothing
// from an image, so such a tileset is refused (false).
bool MapReading::readTilesetAttributes(const TiXmlElement& elem, TMXTileset& tileset) {
    tileset.name = readText(elem, "name");
    tileset.className = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
    tileset.tileWidth = readInt(elem, "tilewidth");
    tileset.tileHeight = readInt(elem, "tileheight");
    tileset.spacing = readInt(elem, "spacing");
    tileset.margin = readInt(elem, "margin");
    tileset.columns = std::max(readInt(elem, "columns"), 0);
    const std::string alignment = readText(elem, "objectalignment");
    if (!alignment.empty() && !parseObjectAlignment(alignment, tileset.objectAlignment))
        std::cout << "Warning: tileset object alignment '" << alignment
                  << "' is not known; unspecified used" << std::endl;
    if (tileset.tileWidth > 0 && tileset.tileHeight > 0) return true;
    refusePart("tileset tiles of " + std::to_string(tileset.tileWidth) + " x " +
               std::to_string(tileset.tileHeight) + " pixels have no size; tileset refused");
    return false;
}

void MapReading::readTilesetChildren(const TiXmlElement& elem, TMXTileset& tileset,
                                     const Source& from) {
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "tileoffset") {
            enter(*child);
            tileset.offsetX = readInt(*child, "x");
            tileset.offsetY = readInt(*child, "y");
        } else if (name == "image") {
            readTilesetImage(*child, tileset, from);
        } else if (name == "tile") {
            readTile(*child, tileset, from);
        } else if (name == "properties") {
            readProperties(*child, tileset.properties);
        } else {
            skip(*child);
        }
    }
}

// Finds and measures an image. Missing sizes are the image's own; the sizes
// written in the file are not trusted further than the image itself reaches,
// since they decide how many tiles are cut. False, after a warning, when the
// image cannot be found or decoded.
bool MapReading::readImage(const TiXmlElement& elem, TMXImage& image, const Source& from) {
    image.source = readText(elem, "source");
    image.width = std::max(readInt(elem, "width"), 0);
    image.height = std::max(readInt(elem, "height"), 0);
    const std::string trans = readText(elem, "trans");
    if (const std::optional<uint32_t> key = parseColour(trans))
        image.trans = *key & 0xFFFFFFu;
    else if (!trans.empty())
        std::cout << "Warning: tileset image colour '" << trans << "' is not a colour; ignored"
                  << std::endl;
    if (image.source.empty()) return true;
    image.path = resolve(image.source, from);
    if (!imageSize(image.path, image.decodedWidth, image.decodedHeight)) {
        refusePart("image " + image.path + " cannot be loaded; map refused");
        return false;
    }
    if (image.width > image.decodedWidth || image.height > image.decodedHeight) {
        std::cout << "Warning: " << image.path << " is " << image.decodedWidth << " x "
                  << image.decodedHeight << ", not " << image.width << " x " << image.height
                  << "; its own size is used" << std::endl;
        image.width = std::min(image.width, image.decodedWidth);
        image.height = std::min(image.height, image.decodedHeight);
    }
    if (elem.Attribute("width") == nullptr) image.width = image.decodedWidth;
    if (elem.Attribute("height") == nullptr) image.height = image.decodedHeight;
    return true;
}

// A tileset's image: found, measured and cut as the editor cuts it. The hook
// then gets the tileset, so that its sheet is loaded in document order.
void MapReading::readTilesetImage(const TiXmlElement& elem, TMXTileset& tileset,
                                  const Source& from) {
    enter(elem);
    m_TilesetTiles -= tileset.tileCount;
    tileset.tileCount = 0;
    tileset.image = TMXImage();
    if (elem.Attribute("source") == nullptr) {
        std::cout << "Warning: tileset image without source, no tiles to draw" << std::endl;
        return;
    }
    if (!readImage(elem, tileset.image, from)) return;
    const int rows = tilesAcross(tileset.image.height, tileset.tileHeight, tileset.spacing,
                                 tileset.margin);
    const int columns =
        tilesAcross(tileset.image.width, tileset.tileWidth, tileset.spacing, tileset.margin);
    if (m_Logging) {
        std::cout << "tileset: " << rows << " x " << columns << std::endl;
        std::cout << "spacing: " << tileset.spacing << std::endl;
    }
    const int64_t tiles = int64_t(rows) * columns;
    if (tiles > kMaxTilesetTiles - m_TilesetTiles) {
        refusePart(tileset.image.path + " would be cut into " + std::to_string(tiles) +
                   " tiles, more than the tilesets may hold; tileset refused");
        return;
    }
    tileset.columns = columns;
    tileset.tileCount = static_cast<int>(tiles);
    m_TilesetTiles += tiles;
    // A map already refused loads no more sheets.
    if (m_Hook && !m_PartRefused && !m_Hook(tileset))
        refusePart("tileset image " + tileset.image.path + " cannot be loaded; map refused");
}

void MapReading::readTile(const TiXmlElement& elem, TMXTileset& tileset, const Source& from) {
    enter(elem);
    TMXTile tile;
    tile.id = readInt(elem, "id");
    if (tile.id < 0) {
        std::cout << "Warning: tile id " << tile.id << " is negative; tile ignored" << std::endl;
        for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
            skip(*child);
        return;
    }
    tile.type = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
    tile.probability = readDouble(elem, "probability", 1);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "properties") {
            readProperties(*child, tile.properties);
        } else if (name == "image") {
            enter(*child);
            readImage(*child, tile.image, from);
        } else if (name == "animation") {
            enter(*child);
            for (const TiXmlElement* frame = child->FirstChildElement(); frame != nullptr;
                 frame = frame->NextSiblingElement()) {
                enter(*frame);
                if (frame->ValueStr() == "frame")
                    tile.animation.push_back(
                        {readInt(*frame, "tileid"), std::max(readInt(*frame, "duration"), 0)});
            }
        } else if (name == "objectgroup") {
            enter(*child);
            tile.objectGroup.emplace();
            readCommonLayer(*child, *tile.objectGroup);
            readObjectGroup(*child, *tile.objectGroup, from);
        } else {
            skip(*child);
        }
    }
    // A tile given twice keeps its last data; tiles stay ordered by id.
    auto at = std::lower_bound(tileset.tiles.begin(), tileset.tiles.end(), tile.id,
                               [](const TMXTile& t, int id) { return t.id < id; });
    if (at != tileset.tiles.end() && at->id == tile.id)
        *at = std::move(tile);
    else
        tileset.tiles.insert(at, std::move(tile));
}

// What needs the whole tileset: a collection's tile count, and animations
// that name tiles the tileset does not have (warned about; drawing skips
// those frames).
void MapReading::finishTileset(TMXTileset& tileset) {
    if (tileset.isCollection()) {
        const int64_t tiles = static_cast<int64_t>(tileset.tiles.size());
        if (tiles > kMaxTilesetTiles - m_TilesetTiles) {
            refusePart("tileset '" + tileset.name + "' has more tiles than the tilesets may hold; "
                       "tileset refused");
            return;
        }
        tileset.tileCount = static_cast<int>(tiles);
        m_TilesetTiles += tiles;
    }
    for (const TMXTile& tile : tileset.tiles)
        for (const TMXFrame& frame : tile.animation) {
            const bool known = tileset.isCollection() ? tileset.tile(frame.tileId) != nullptr
                                                      : frame.tileId >= 0 &&
                                                            frame.tileId < tileset.tileCount;
            if (!known)
                std::cout << "Warning: tile " << tile.id << " of tileset '" << tileset.name
                          << "' animates tile " << frame.tileId
                          << ", which the tileset does not have" << std::endl;
        }
}

// The map's tileset read from a file, reading it into the map when the map
// does not have it yet (a template's tileset); -1 when it cannot be read.
int MapReading::tilesetIndexFor(const std::string& source, const Source& from) {
    const std::string key = identity(resolve(source, from));
    auto known = m_TilesetFiles.find(key);
    if (known != m_TilesetFiles.end()) return known->second;
    TMXTileset tileset;
    tileset.source = source;
    int firstGid = 1;
    for (const TMXTileset& t : m_Map.tilesets) {
        int64_t past = int64_t(t.firstGid) + std::max<int64_t>(t.tileCount, 1);
        for (const TMXTile& tile : t.tiles) past = std::max(past, int64_t(t.firstGid) + tile.id + 1);
        firstGid = static_cast<int>(std::min<int64_t>(std::max<int64_t>(firstGid, past), INT_MAX));
    }
    tileset.firstGid = firstGid;
    m_Map.tilesets.push_back(std::move(tileset));
    const int index = static_cast<int>(m_Map.tilesets.size()) - 1;
    if (!readExternalTileset(source, from, m_Map.tilesets.back())) return -1;
    m_TilesetFiles[key] = index;
    return index;
}

// ---------------------------------------------------------------------------
// Tile layers

// A finite map's layer has a zero grid of the map's size, unless all layers
// together would pass their budget: then the map is refused.
void MapReading::readTileLayer(const TiXmlElement& elem, TMXLayer& layer) {
    layer.type = TMXLayerType::Tiles;
    if (!m_Map.infinite) {
        layer.width = m_Map.width;
        layer.height = m_Map.height;
        const size_t cells = size_t(layer.width) * size_t(layer.height);
        if (cells > kMaxLayerCells - m_LayerCells) {
            refusePart("layer '" + layer.name + "' refused: all layers would hold more than " +
                       std::to_string(kMaxLayerCells) + " cells");
            layer.width = layer.height = 0;
        } else {
            m_LayerCells += cells;
            layer.gids.assign(cells, 0);
        }
    }
    bool hasData = false;
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties") {
            readProperties(*child, layer.properties);
        } else if (child->ValueStr() == "data" && !hasData) {
            hasData = true;
            readData(*child, layer);
        } else {
            skip(*child);
        }
    }
}

// Reads a layer's data: its cells, or its chunks. Data that cannot be
// decoded leaves the layer empty and refuses the map.
void MapReading::readData(const TiXmlElement& elem, TMXLayer& layer) {
    enter(elem);
    if (elem.FirstChildElement("chunk") != nullptr) {
        layer.gids.clear();
        layer.gids.shrink_to_fit();
        for (const TiXmlElement* chunk = elem.FirstChildElement("chunk");
             chunk != nullptr && !stopped(); chunk = chunk->NextSiblingElement("chunk"))
            readChunk(*chunk, elem, layer);
        return;
    }
    if (m_Map.infinite) return;
    std::string problem;
    if (!decodeCells(elem, elem, layer.gids, problem, false)) {
        std::fill(layer.gids.begin(), layer.gids.end(), 0);
        refusePart("layer '" + layer.name + "' " + problem + "; layer refused");
        return;
    }
    if (m_Logging) printGrid(layer.gids, layer.width);
}

// Chooses the decoding from the data's encoding and compression; the cells
// are the text or tile elements of `holder` (the data element, or a chunk of
// it). Without an encoding the cells are a list of tile elements; text
// without any tile element is read as base64, as older maps write it.
bool MapReading::decodeCells(const TiXmlElement& data, const TiXmlElement& holder,
                             TileCells& cells, std::string& problem, bool exactLength) {
    const std::string encoding = readText(data, "encoding");
    const std::string compression = readText(data, "compression");
    const std::string* found = elementText(holder);
    static const std::string noText;
    const std::string& text = found != nullptr ? *found : noText;
    const bool tileElements = holder.FirstChildElement("tile") != nullptr;

    if (encoding == "base64" || (encoding.empty() && !tileElements && found != nullptr))
        return decodeBase64Layer(text, compression, cells, problem, exactLength);
    if (!compression.empty()) {
        problem = "uses compression '" + compression + "' without base64 encoding";
        return false;
    }
    if (encoding == "csv") return decodeCsvLayer(text, cells, problem);
    if (encoding.empty()) return decodeTileElements(holder, cells, problem);
    problem = "uses the unknown encoding '" + encoding + "'";
    return false;
}

// A chunk of an infinite layer. Its place and size are checked before its
// cells are allocated, and it gets no more cells than its data could fill.
void MapReading::readChunk(const TiXmlElement& elem, const TiXmlElement& data, TMXLayer& layer) {
    TMXChunk chunk;
    chunk.x = readInt(elem, "x");
    chunk.y = readInt(elem, "y");
    chunk.width = readInt(elem, "width");
    chunk.height = readInt(elem, "height");
    const std::string where = "chunk at " + std::to_string(chunk.x) + ", " +
                              std::to_string(chunk.y) + " of layer '" + layer.name + "'";
    if (chunk.width <= 0 || chunk.height <= 0 || chunk.width > kMaxMapSide ||
        chunk.height > kMaxMapSide || std::abs(int64_t(chunk.x)) > kMaxChunkReach ||
        std::abs(int64_t(chunk.y)) > kMaxChunkReach) {
        refusePart(where + " has the size " + std::to_string(chunk.width) + " x " +
                   std::to_string(chunk.height) + " or lies too far; map refused");
        return;
    }
    const size_t cells = size_t(chunk.width) * size_t(chunk.height);
    const std::string* text = elementText(elem);
    size_t held = text != nullptr ? text->size() : 0;
    for (const TiXmlElement* tile = elem.FirstChildElement("tile"); tile != nullptr;
         tile = tile->NextSiblingElement("tile"))
        held += 8;
    if (cells > kBlockSide * kBlockSide && cells / kMaxExpansion > held / 4) {
        refusePart(where + " claims " + std::to_string(cells) +
                   " cells that its data cannot hold; map refused");
        return;
    }
    if (!allocateCells(chunk.gids, cells, where)) return;
    std::string problem;
    // Chunks are new to the format: their data must fill them, as the
    // editor requires.
    if (!decodeCells(data, elem, chunk.gids, problem, true)) {
        refusePart(where + " " + problem + "; map refused");
        return;
    }
    layer.chunks.push_back(std::move(chunk));
}

bool MapReading::allocateCells(TileCells& cells, size_t count, const std::string& what) {
    if (count > kMaxLayerCells - m_LayerCells) {
        refusePart(what + " refused: all layers would hold more than " +
                   std::to_string(kMaxLayerCells) + " cells");
        return false;
    }
    m_LayerCells += count;
    cells.assign(count, 0);
    return true;
}

// ---------------------------------------------------------------------------
// Object groups and image layers

void MapReading::readObjectGroup(const TiXmlElement& elem, TMXLayer& layer, const Source& from) {
    layer.type = TMXLayerType::Objects;
    layer.indexDrawOrder = readText(elem, "draworder") == "index";
    layer.color = readColour(elem, "color");
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties") {
            readProperties(*child, layer.properties);
        } else if (child->ValueStr() == "object") {
            if (++m_Objects > kMaxObjects) {
                refuseMap("more than " + std::to_string(kMaxObjects) + " objects; map refused");
                return;
            }
            layer.objects.emplace_back();
            readObject(*child, layer.objects.back(), from);
        } else {
            skip(*child);
        }
    }
}

void MapReading::readImageLayer(const TiXmlElement& elem, TMXLayer& layer) {
    layer.type = TMXLayerType::Image;
    // Editors before 1.0 placed image layers with x and y.
    layer.offsetX += readInt(elem, "x");
    layer.offsetY += readInt(elem, "y");
    layer.repeatX = readBool(elem, "repeatx", false);
    layer.repeatY = readBool(elem, "repeaty", false);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties") {
            readProperties(*child, layer.properties);
        } else if (child->ValueStr() == "image") {
            enter(*child);
            readImage(*child, layer.image, m_MapSource);
        } else {
            skip(*child);
        }
    }
}

// ---------------------------------------------------------------------------
// Objects and templates

namespace {

// A gid in decimal, flags included; 0 (with a warning) when it is no gid.
uint32_t readGid(const TiXmlElement& elem) {
    const char* s = elem.Attribute("gid");
    if (s == nullptr) return 0;
    uint64_t value = 0;
    const char* p = s;
    for (; *p >= '0' && *p <= '9' && value <= UINT32_MAX; ++p) value = value * 10 + (*p - '0');
    if (p == s || *p != '\0' || value > UINT32_MAX) {
        std::cout << "Warning: object gid '" << s << "' is not a tile number; no tile used"
                  << std::endl;
        return 0;
    }
    return static_cast<uint32_t>(value);
}

// "x,y x,y ...": the points of a polygon or polyline.
std::vector<TMXPoint> parsePoints(const std::string& text) {
    std::vector<TMXPoint> points;
    const char* p = text.c_str();
    for (;;) {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        if (end == p || *end != ',') break;
        p = end + 1;
        const double y = std::strtod(p, &end);
        if (end == p) break;
        if (x == x && y == y) points.push_back({x, y});
        p = end;
    }
    return points;
}

void readTextShape(const TiXmlElement& elem, TMXText& text) {
    if (const std::string* content = elementText(elem)) text.text = *content;
    if (elem.Attribute("fontfamily")) text.fontFamily = readText(elem, "fontfamily");
    text.pixelSize = readInt(elem, "pixelsize", text.pixelSize);
    text.wrap = readBool(elem, "wrap", text.wrap);
    text.bold = readBool(elem, "bold", text.bold);
    text.italic = readBool(elem, "italic", text.italic);
    text.underline = readBool(elem, "underline", text.underline);
    text.strikeout = readBool(elem, "strikeout", text.strikeout);
    text.kerning = readBool(elem, "kerning", text.kerning);
    if (std::optional<uint32_t> colour = readColour(elem, "color")) text.color = *colour;
    if (elem.Attribute("halign")) text.hAlign = readText(elem, "halign");
    if (elem.Attribute("valign")) text.vAlign = readText(elem, "valign");
}

}  // namespace

// An object: its template's values first, when it names one, then its own
// attributes and children over them.
void MapReading::readObject(const TiXmlElement& elem, TMXObject& object, const Source& from) {
    enter(elem);
    if (const char* source = elem.Attribute("template")) {
        if (!applyTemplate(source, from, object)) return;
    }
    readObjectAttributes(elem, object);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties")
            readProperties(*child, object.properties);
        else
            readObjectShape(*child, object);
    }
}

// Only the attributes the element has: the rest keep the template's values.
void MapReading::readObjectAttributes(const TiXmlElement& elem, TMXObject& object) {
    object.id = std::max(readInt(elem, "id", object.id), 0);
    if (elem.Attribute("name")) object.name = readText(elem, "name");
    if (elem.Attribute("class"))
        object.type = readText(elem, "class");
    else if (elem.Attribute("type"))
        object.type = readText(elem, "type");
    object.x = readDouble(elem, "x", object.x);
    object.y = readDouble(elem, "y", object.y);
    object.width = readDouble(elem, "width", object.width);
    object.height = readDouble(elem, "height", object.height);
    object.rotation = readDouble(elem, "rotation", object.rotation);
    if (elem.Attribute("gid")) object.gid = readGid(elem);
    object.visible = readBool(elem, "visible", object.visible);
}

void MapReading::readObjectShape(const TiXmlElement& elem, TMXObject& object) {
    const std::string& name = elem.ValueStr();
    enter(elem);
    if (name == "ellipse") {
        object.shape = TMXShape::Ellipse;
    } else if (name == "point") {
        object.shape = TMXShape::Point;
    } else if (name == "polygon" || name == "polyline") {
        object.shape = name == "polygon" ? TMXShape::Polygon : TMXShape::Polyline;
        object.points = parsePoints(tmxxml::readText(elem, "points"));
    } else if (name == "text") {
        object.shape = TMXShape::Text;
        readTextShape(elem, object.text);
    }
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        skip(*child);
}

// Fills an object from a template file (read once per map): its object, with
// a tile's gid moved to the map's copy of the template's tileset. A template
// that cannot be read, or that names itself through other templates, refuses
// the map.
bool MapReading::applyTemplate(const std::string& source, const Source& from, TMXObject& object) {
    const std::string path = resolve(source, from);
    const std::string key = identity(path);
    auto known = m_Templates.find(key);
    if (known != m_Templates.end()) {
        object = known->second;
        object.templateSource = source;
        return true;
    }
    if (std::find(m_TemplateStack.begin(), m_TemplateStack.end(), key) != m_TemplateStack.end() ||
        m_TemplateStack.size() >= size_t(kMaxTemplateDepth)) {
        refusePart("template " + path + " names itself through its objects; map refused");
        return false;
    }
    TiXmlDocument doc;
    const Parse parsed = parseDocument(path, doc);
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* objectElem = root != nullptr ? root->FirstChildElement("object") : nullptr;
    if (parsed != Parse::Parsed || root->ValueStr() != "template" || objectElem == nullptr) {
        refusePart("template " + path + " cannot be read or holds no object; map refused");
        return false;
    }
    const Source self{path, false};
    TMXObject templated;
    ++m_Quiet;
    m_TemplateStack.push_back(key);
    readObject(*objectElem, templated, self);
    m_TemplateStack.pop_back();
    const TiXmlElement* tilesetElem = root->FirstChildElement("tileset");
    if (templated.gid != 0 && tilesetElem != nullptr && tilesetElem->Attribute("source")) {
        const int index = tilesetIndexFor(readText(*tilesetElem, "source"), self);
        const int64_t tile = int64_t(templated.tile()) - readInt(*tilesetElem, "firstgid", 1);
        if (index >= 0 && tile >= 0 && tile <= int64_t(TMXGid::Mask)) {
            const int64_t gid = m_Map.tilesets[index].firstGid + tile;
            templated.gid = (templated.gid & ~TMXGid::Mask) |
                            static_cast<uint32_t>(std::min<int64_t>(gid, TMXGid::Mask));
        }
    }
    --m_Quiet;
    if (stopped() || m_PartRefused) return false;
    // The instance has its own id; the template's is not one of the map's.
    templated.id = 0;
    m_Templates[key] = templated;
    object = std::move(templated);
    object.templateSource = source;
    return true;
}

// Tile objects that give no size take their tile's, as the editor does.
void MapReading::sizeTileObjects(std::vector<TMXLayer>& layers) {
    forEachLayer(layers, [this](TMXLayer& layer) {
        for (TMXObject& object : layer.objects) {
            if (object.gid == 0 || (object.width > 0 && object.height > 0)) continue;
            const TMXTileset* tileset = m_Map.tilesetFor(object.gid);
            if (tileset == nullptr) continue;
            const TMXTile* tile = tileset->tile(int(object.tile()) - tileset->firstGid);
            if (tileset->isCollection() && tile != nullptr) {
                object.width = tile->image.width;
                object.height = tile->image.height;
            } else if (!tileset->isCollection()) {
                object.width = tileset->tileWidth;
                object.height = tileset->tileHeight;
            }
        }
    });
}

}  // namespace

bool TMXReader::read(const std::string& path, TMXMap& map) {
    map = TMXMap();
    m_Problem.clear();
    // Every allocation of the reader is bounded, but the parser's are not:
    // running out of memory is reported, not thrown at the caller.
    try {
        MapReading reading(map, m_Logging, m_Hook);
        return reading.run(path, m_Problem);
    } catch (const std::bad_alloc&) {
        m_Problem = "not enough memory to load " + path;
        std::cout << "Warning: " << m_Problem << std::endl;
        return false;
    }
}
