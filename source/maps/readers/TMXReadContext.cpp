#include "TMXReadContext.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>

#include "ImageFile.h"
#include "Log.h"
#include "SizeLimits.h"
#include "TMXProject.h"
#include "TMXXml.h"

namespace {

// Sizes come from the file. A map beyond these sides or this many cells
// (64 MiB of tile numbers) is refused rather than allocated, and so is a
// layer (or chunk) that would take all layers past four such grids.
using quimbara::kMaxMapSide;
constexpr int64_t kMaxMapCells = int64_t(1) << 24;
constexpr size_t kMaxLayerCells = size_t(1) << 26;
// Chunk positions beyond this distance from the origin are refused, so that
// no sum of a position and a size can overflow.
constexpr int kMaxChunkReach = 1 << 28;
// A chunk's cells are allocated only when its data could hold them: zlib,
// the most compact form the editor writes, expands at most this many times.
constexpr size_t kMaxExpansion = 1032;
// Tiles all tilesets together may be cut into (64 MiB of frames).
constexpr int64_t kMaxTilesetTiles = quimbara::kMaxFrames;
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

// The widest field: a sign and ten digits.
constexpr size_t kMaxFieldBytes = 11;

// Writes a gid as the signed number of its four bytes, right-aligned in a
// field of 4 characters (wider numbers take the room they need, at most
// kMaxFieldBytes), and returns the end.
char* putField(char* out, uint32_t gid) {
    const int value = static_cast<int>(gid);
    if (value >= 0 && value < 10000) {
        std::memcpy(out, kShortFields.text[value], 4);
        return out + 4;
    }
    char digits[kMaxFieldBytes];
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

// One line per row. Rows are written some at a time, each time about this
// many bytes: a flush per row would cost more than building the rows.
constexpr size_t kGridBytesPerWrite = size_t(1) << 16;

void writeGrid(const std::vector<uint32_t>& cells, int columns) {
    if (columns <= 0 || !quimbara::logs(quimbara::LogLevel::Debug)) return;
    std::string rows;
    rows.reserve(kGridBytesPerWrite + size_t(columns) * kMaxFieldBytes + 1);
    for (size_t start = 0; start < cells.size(); start += size_t(columns)) {
        const size_t at = rows.size();
        rows.resize(at + size_t(columns) * kMaxFieldBytes + 1);
        char* end = &rows[at];
        for (size_t i = start; i < start + size_t(columns); ++i) end = putField(end, cells[i]);
        *end++ = '\n';
        rows.resize(size_t(end - &rows[0]));
        if (rows.size() >= kGridBytesPerWrite) {
            quimbara::logLines(quimbara::LogLevel::Debug, rows);
            rows.clear();
        }
    }
    quimbara::logLines(quimbara::LogLevel::Debug, rows);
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

}  // namespace

TMXReadContext::TMXReadContext(TMXMap& map, bool logging, TMXReader::PathRule pathRule,
                               const TMXReader::TilesetImageHook& hook,
                               const TMXReader::ImageSizeHook& otherSizes,
                               const TMXReader::MissingFileHook& missing)
    : m_Map(map),
      m_Logging(logging),
      m_PathRule(pathRule),
      m_Hook(hook),
      m_OtherSizes(otherSizes),
      m_Missing(missing) {}

// A caller watching the map for changes needs each file once, wherever the
// map and its files name it from.
void TMXReadContext::noteFile(const std::string& path) {
    if (m_FileIds.insert(identity(path)).second) m_Files.push_back(path);
}

// Formats the built-in decoder does not know are measured by the caller's
// hook, when it gave one.
bool TMXReadContext::imageSize(const std::string& path, int& width, int& height) const {
    if (quimbara::readImageSize(path, width, height)) return true;
    return m_OtherSizes && m_OtherSizes(path, width, height) && width > 0 && height > 0;
}

bool TMXReadContext::run(const std::string& path) {
    m_MapSource = {path, true};
    noteFile(path);
    const bool read = tmxsyntax::isJson(path) ? tmxsyntax::readJsonMap(*this, path)
                                              : tmxsyntax::readXmlMap(*this, path);
    if (read && !stopped()) finishMap();
    return read && !refused();
}

void TMXReadContext::logElement(const char* name) const {
    if (logging()) quimbara::log(quimbara::LogLevel::Debug, std::string(">>>") + name);
}

void TMXReadContext::warn(const std::string& text) const {
    quimbara::log(quimbara::LogLevel::Warning, "Warning: " + text);
}

void TMXReadContext::printGrid(const TileCells& cells, int columns) const {
    if (logging()) writeGrid(cells, columns);
}

void TMXReadContext::refuseMap(const std::string& why) {
    warn(why);
    noteFirstProblem(why, true);
    m_MapRefused = true;
}

void TMXReadContext::noteUnreadable(const std::string& why) { noteFirstProblem(why, false); }

void TMXReadContext::noteRefusedDocument(const std::string& warning) {
    noteFirstProblem(warning, true);
}

void TMXReadContext::refusePart(const std::string& why) {
    warn(why);
    noteFirstProblem(why, true);
    m_PartRefused = true;
}

// The first refusal is the one the caller hears of: later ones often follow
// from it.
void TMXReadContext::noteFirstProblem(const std::string& why, bool written) {
    if (!m_Problem.empty()) return;
    m_Problem = why;
    m_ProblemWritten = written;
}

void TMXReadContext::refuseTilesetFile(const std::string& shown) {
    refusePart("tileset file " + shown + " cannot be read or holds no tileset; refused");
}

void TMXReadContext::refuseTemplateFile(const std::string& shown) {
    refusePart("template " + shown + " cannot be read or holds no object; map refused");
}

void TMXReadContext::setPropertyType(TMXProperty& property, const std::string& typeName) {
    if (!parsePropertyType(typeName, property.type))
        warn("property '" + property.name + "' has the unknown type '" + typeName +
             "'; read as a string");
}

void TMXReadContext::setPropertyValue(TMXProperty& property, const std::string& value) {
    auto misfit = [&](const char* readAs) {
        warn("property '" + property.name + "' of type " + propertyTypeName(property.type) +
             " has the value '" + value + "'; read as " + readAs);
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
            const std::optional<uint32_t> colour = tmxxml::parseColour(value);
            if (!colour && !value.empty()) {
                asString();
                break;
            }
            char text[10] = "";
            if (colour) std::snprintf(text, sizeof text, "#%08x", *colour);
            property.value = text;
            break;
        }
        case TMXPropertyType::Class: break;
    }
}

// Where a file named by `from` is: under the default rule the map's names
// are tried under "data/maps/" first, as maps of this base have always placed
// them, then beside the map as the editor writes them; other files' names,
// and every name under the editor's rule, are relative to the naming file's
// folder. When nothing is found, the file the missing-file hook gives in its
// place, else the first place tried.
std::string TMXReadContext::resolve(const std::string& source, const Source& from) const {
    if (!source.empty() && source[0] == '/') return source;
    const std::string beside = folderOf(from.path) + source;
    std::string found = beside;
    if (from.isMap && m_PathRule == TMXReader::PathRule::DataMapsFirst) {
        const std::string usual = "data/maps/" + source;
        found = exists(usual) || !exists(beside) ? usual : beside;
    }
    if (exists(found) || !m_Missing) return found;
    const std::string standIn = m_Missing(found);
    return standIn.empty() ? found : standIn;
}

// Under the default rule a map's name is looked for in two places; a change
// in either (a file made where none was) changes what the map reads.
std::string TMXReadContext::locate(const std::string& source, const Source& from) {
    const std::string path = resolve(source, from);
    const std::string beside = folderOf(from.path) + source;
    noteFile(path);
    if (path != beside && (source.empty() || source[0] != '/')) noteFile(beside);
    return path;
}

std::string TMXReadContext::placesTried(const std::string& source, const Source& from) const {
    const std::string path = resolve(source, from);
    const std::string beside = folderOf(from.path) + source;
    if (beside == path || exists(path) || (!source.empty() && source[0] == '/')) return path;
    return path + " (nor " + beside + ")";
}

bool TMXReadContext::acceptMapSize(int columns, int rows) {
    if (columns >= 0 && rows >= 0 && columns <= kMaxMapSide && rows <= kMaxMapSide &&
        int64_t(columns) * rows <= kMaxMapCells)
        return true;
    refuseMap("map size " + std::to_string(columns) + " x " + std::to_string(rows) + " refused");
    return false;
}

// A finite map's tile layer has a zero grid of the map's size, unless all
// layers together would pass their budget: then the map is refused.
bool TMXReadContext::allocateLayer(TMXLayer& layer) {
    layer.width = m_Map.width;
    layer.height = m_Map.height;
    const size_t cells = size_t(layer.width) * size_t(layer.height);
    if (cells > kMaxLayerCells - m_LayerCells) {
        refusePart("layer '" + layer.name + "' refused: all layers would hold more than " +
                   std::to_string(kMaxLayerCells) + " cells");
        layer.width = layer.height = 0;
        return false;
    }
    m_LayerCells += cells;
    layer.gids.assign(cells, 0);
    return true;
}

// A chunk's place and size are checked before its cells are allocated, and
// it gets no more cells than its data could fill.
bool TMXReadContext::allocateChunk(TMXChunk& chunk, size_t dataBytes,
                                   const std::string& layerName) {
    const std::string where = "chunk at " + std::to_string(chunk.x) + ", " +
                              std::to_string(chunk.y) + " of layer '" + layerName + "'";
    if (chunk.width <= 0 || chunk.height <= 0 || chunk.width > kMaxMapSide ||
        chunk.height > kMaxMapSide || std::abs(int64_t(chunk.x)) > kMaxChunkReach ||
        std::abs(int64_t(chunk.y)) > kMaxChunkReach) {
        refusePart(where + " has the size " + std::to_string(chunk.width) + " x " +
                   std::to_string(chunk.height) + " or lies too far; map refused");
        return false;
    }
    const size_t cells = size_t(chunk.width) * size_t(chunk.height);
    if (cells > kBlockSide * kBlockSide && cells / kMaxExpansion > dataBytes / 4) {
        refusePart(where + " claims " + std::to_string(cells) +
                   " cells that its data cannot hold; map refused");
        return false;
    }
    if (cells > kMaxLayerCells - m_LayerCells) {
        refusePart(where + " refused: all layers would hold more than " +
                   std::to_string(kMaxLayerCells) + " cells");
        return false;
    }
    m_LayerCells += cells;
    chunk.gids.assign(cells, 0);
    return true;
}

bool TMXReadContext::acceptTileGeometry(TMXTileset& tileset, const std::string& alignment) {
    if (!alignment.empty() && !parseObjectAlignment(alignment, tileset.objectAlignment))
        warn("tileset object alignment '" + alignment + "' is not known; unspecified used");
    if (tileset.tileWidth > 0 && tileset.tileHeight > 0) return true;
    refusePart("tileset tiles of " + std::to_string(tileset.tileWidth) + " x " +
               std::to_string(tileset.tileHeight) + " pixels have no size; tileset refused");
    return false;
}

bool TMXReadContext::countObject() {
    if (++m_Objects <= kMaxObjects) return true;
    refuseMap("more than " + std::to_string(kMaxObjects) + " objects; map refused");
    return false;
}

// Missing sizes are the image's own; the sizes written in the file are not
// trusted further than the image itself reaches, since they decide how many
// tiles are cut.
bool TMXReadContext::measureImage(TMXImage& image, const Source& from, bool declaredWidth,
                                  bool declaredHeight) {
    if (image.source.empty()) return true;
    image.path = locate(image.source, from);
    if (!imageSize(image.path, image.decodedWidth, image.decodedHeight)) {
        refusePart("image " + placesTried(image.source, from) + " cannot be loaded; map refused");
        return false;
    }
    if (image.width > image.decodedWidth || image.height > image.decodedHeight) {
        warn(image.path + " is " + std::to_string(image.decodedWidth) + " x " +
             std::to_string(image.decodedHeight) + ", not " + std::to_string(image.width) + " x " +
             std::to_string(image.height) + "; its own size is used");
        image.width = std::min(image.width, image.decodedWidth);
        image.height = std::min(image.height, image.decodedHeight);
    }
    if (!declaredWidth) image.width = image.decodedWidth;
    if (!declaredHeight) image.height = image.decodedHeight;
    return true;
}

// The hook gets the tileset as soon as it is cut, so that its sheet loads in
// document order.
void TMXReadContext::cutTilesetImage(TMXTileset& tileset) {
    m_TilesetTiles -= tileset.tileCount;
    tileset.tileCount = 0;
    const int rows =
        tilesAcross(tileset.image.height, tileset.tileHeight, tileset.spacing, tileset.margin);
    const int columns =
        tilesAcross(tileset.image.width, tileset.tileWidth, tileset.spacing, tileset.margin);
    if (m_Logging && !stopped()) {
        quimbara::log(quimbara::LogLevel::Info,
                      "tileset: " + std::to_string(rows) + " x " + std::to_string(columns));
        quimbara::log(quimbara::LogLevel::Info, "spacing: " + std::to_string(tileset.spacing));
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

// What needs the whole tileset: a collection's tile count, and animations
// that name tiles the tileset does not have (warned about; drawing skips
// those frames).
void TMXReadContext::setTileLook(TMXTileset& tileset, const std::string& renderSize,
                                 const std::string& fillMode) {
    if (!renderSize.empty() && !parseTileRenderSize(renderSize, tileset.tileRenderSize))
        warn("tileset tile render size '" + renderSize + "' is not known; tile used");
    if (!fillMode.empty() && !parseFillMode(fillMode, tileset.fillMode))
        warn("tileset fill mode '" + fillMode + "' is not known; stretch used");
}

void TMXReadContext::checkTileRect(TMXTile& tile) {
    if (tile.imageX >= 0 && tile.imageY >= 0 && tile.imageWidth >= 0 && tile.imageHeight >= 0)
        return;
    warn("tile " + std::to_string(tile.id) + " shows the part " + std::to_string(tile.imageX) +
         ", " + std::to_string(tile.imageY) + ", " + std::to_string(tile.imageWidth) + " x " +
         std::to_string(tile.imageHeight) + " of its picture; the whole picture used");
    tile.imageX = tile.imageY = tile.imageWidth = tile.imageHeight = 0;
}

namespace {

// A legacy animation value as the editor reads it: a whole number, or 0.
int legacyNumber(const TMXProperty& property) {
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(property.value.c_str(), &end, 10);
    if (property.value.empty() || *end != '\0' || errno != 0 || n < INT_MIN || n > INT_MAX)
        return 0;
    return static_cast<int>(n);
}

}  // namespace

void TMXReadContext::readLegacyAnimation(TMXTile& tile) const {
    if (!tile.animation.empty()) return;
    for (int n = 0;; ++n) {
        const TMXProperty* frame = tile.properties.find("animation-frame" + std::to_string(n));
        const TMXProperty* delay = tile.properties.find("animation-delay" + std::to_string(n));
        if (frame == nullptr || delay == nullptr) return;
        const int64_t ms = int64_t(legacyNumber(*delay)) * 10;
        tile.animation.push_back(
            {legacyNumber(*frame), static_cast<int>(std::clamp<int64_t>(ms, 0, INT_MAX))});
    }
}

void TMXReadContext::storeTile(TMXTileset& tileset, TMXTile&& tile) {
    auto at = std::lower_bound(tileset.tiles.begin(), tileset.tiles.end(), tile.id,
                               [](const TMXTile& t, int id) { return t.id < id; });
    if (at != tileset.tiles.end() && at->id == tile.id)
        *at = std::move(tile);
    else
        tileset.tiles.insert(at, std::move(tile));
}

TMXTile& TMXReadContext::tileWithId(TMXTileset& tileset, int id) {
    auto at = std::lower_bound(tileset.tiles.begin(), tileset.tiles.end(), id,
                               [](const TMXTile& t, int wanted) { return t.id < wanted; });
    if (at != tileset.tiles.end() && at->id == id) return *at;
    TMXTile added;
    added.id = id;
    return *tileset.tiles.insert(at, std::move(added));
}

void TMXReadContext::finishTileset(TMXTileset& tileset) {
    if (tileset.isCollection()) {
        const int64_t tiles = static_cast<int64_t>(tileset.tiles.size());
        if (tiles > kMaxTilesetTiles - m_TilesetTiles) {
            refusePart("tileset '" + tileset.name +
                       "' has more tiles than the tilesets may hold; "
                       "tileset refused");
            return;
        }
        tileset.tileCount = static_cast<int>(tiles);
        m_TilesetTiles += tiles;
    }
    for (const TMXTile& tile : tileset.tiles)
        for (const TMXFrame& frame : tile.animation) {
            const bool known = tileset.isCollection()
                                   ? tileset.tile(frame.tileId) != nullptr
                                   : frame.tileId >= 0 && frame.tileId < tileset.tileCount;
            if (!known)
                warn("tile " + std::to_string(tile.id) + " of tileset '" + tileset.name +
                     "' animates tile " + std::to_string(frame.tileId) +
                     ", which the tileset does not have");
        }
}

// A tileset file, read in the syntax it is written in. Paths inside it are
// relative to its own folder.
bool TMXReadContext::readTilesetFile(const std::string& source, const Source& from,
                                     TMXTileset& tileset) {
    const std::string path = locate(source, from);
    beginOtherFile();
    bool read = false;
    if (!exists(path))
        refuseTilesetFile(placesTried(source, from));
    else
        read = tmxsyntax::isJson(path) ? tmxsyntax::readJsonTileset(*this, path, tileset)
                                       : tmxsyntax::readXmlTileset(*this, path, tileset);
    endOtherFile();
    if (!read) return false;
    finishTileset(tileset);
    m_TilesetFiles[identity(path)] = static_cast<int>(m_Map.tilesets.size()) - 1;
    return true;
}

// The map's tileset read from a file, reading it into the map when the map
// does not have it yet (a template's tileset); -1 when it cannot be read.
int TMXReadContext::tilesetIndexFor(const std::string& source, const Source& from) {
    const std::string key = identity(resolve(source, from));
    auto known = m_TilesetFiles.find(key);
    if (known != m_TilesetFiles.end()) return known->second;
    TMXTileset tileset;
    tileset.source = source;
    int firstGid = 1;
    for (const TMXTileset& t : m_Map.tilesets) {
        int64_t past = int64_t(t.firstGid) + std::max<int64_t>(t.tileCount, 1);
        for (const TMXTile& tile : t.tiles)
            past = std::max(past, int64_t(t.firstGid) + tile.id + 1);
        firstGid = static_cast<int>(std::min<int64_t>(std::max<int64_t>(firstGid, past), INT_MAX));
    }
    tileset.firstGid = firstGid;
    m_Map.tilesets.push_back(std::move(tileset));
    const int index = static_cast<int>(m_Map.tilesets.size()) - 1;
    if (!readTilesetFile(source, from, m_Map.tilesets.back())) return -1;
    return index;
}

// Fills an object from a template file (read once per map): its object, with
// a tile's gid moved to the map's copy of the template's tileset. A template
// that cannot be read, or that names itself through other templates, refuses
// the map.
bool TMXReadContext::applyTemplate(const std::string& source, const Source& from,
                                   TMXObject& object) {
    const std::string path = locate(source, from);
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
    tmxsyntax::TemplateContent content;
    beginOtherFile();
    m_TemplateStack.push_back(key);
    bool read = false;
    if (!exists(path))
        refuseTemplateFile(placesTried(source, from));
    else
        read = tmxsyntax::isJson(path) ? tmxsyntax::readJsonTemplate(*this, path, content)
                                       : tmxsyntax::readXmlTemplate(*this, path, content);
    m_TemplateStack.pop_back();
    TMXObject& templated = content.object;
    if (read && templated.gid != 0 && !content.tilesetSource.empty()) {
        const int index = tilesetIndexFor(content.tilesetSource, Source{path, false});
        const int64_t tile = int64_t(templated.tile()) - content.tilesetFirstGid;
        if (index >= 0 && tile >= 0 && tile <= int64_t(TMXGid::Mask)) {
            const int64_t gid = m_Map.tilesets[size_t(index)].firstGid + tile;
            templated.gid = (templated.gid & ~TMXGid::Mask) |
                            static_cast<uint32_t>(std::min<int64_t>(gid, TMXGid::Mask));
        }
    }
    endOtherFile();
    if (!read || refused()) return false;
    // The instance has its own id; the template's is not one of the map's.
    templated.id = 0;
    m_Templates[key] = templated;
    object = std::move(templated);
    object.templateSource = source;
    return true;
}

// Settles what depends on the whole map: ids for layers and objects that
// have none (in document order, a group before its children, as the editor
// numbers them), the next ids past every id in use, and the size of tile
// objects that give none.
void TMXReadContext::finishMap() {
    int maxLayerId = 0, maxObjectId = 0;
    bool layerWithoutId = false, objectWithoutId = false;
    forEachLayer(m_Map.layers, [&](TMXLayer& layer) {
        maxLayerId = std::max(maxLayerId, layer.id);
        layerWithoutId = layerWithoutId || layer.id == 0;
        for (const TMXObject& object : layer.objects) {
            maxObjectId = std::max(maxObjectId, object.id);
            objectWithoutId = objectWithoutId || object.id == 0;
        }
    });
    // The file's next ids stand as written (0: none written), but ids handed
    // out here start past every id in use.
    auto settle = [](int& next, int maxId, bool handOut) {
        if ((next <= 0 || handOut) && maxId < INT_MAX) next = std::max(next, maxId + 1);
    };
    settle(m_Map.nextLayerId, maxLayerId, layerWithoutId);
    settle(m_Map.nextObjectId, maxObjectId, objectWithoutId);
    forEachLayer(m_Map.layers, [&](TMXLayer& layer) {
        if (layer.id == 0 && m_Map.nextLayerId < INT_MAX) layer.id = m_Map.nextLayerId++;
        for (TMXObject& object : layer.objects)
            if (object.id == 0 && m_Map.nextObjectId < INT_MAX) object.id = m_Map.nextObjectId++;
        if (!layer.chunks.empty()) coverBlocks(layer);
    });
    sizeTileObjects();
}

// Tile objects that give no size take their tile's, as the editor does.
void TMXReadContext::sizeTileObjects() {
    forEachLayer(m_Map.layers, [this](TMXLayer& layer) {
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

namespace tmxsyntax {

bool isJson(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char start[sizeof(kUtf8Bom) - 1] = {};
    const size_t got = std::fread(start, 1, sizeof start, file);
    const bool marked = got == sizeof start && std::memcmp(start, kUtf8Bom, sizeof start) == 0;
    if (!marked) std::rewind(file);
    int c;
    while ((c = std::fgetc(file)) == ' ' || c == '\t' || c == '\n' || c == '\r') {
    }
    std::fclose(file);
    return c == '{';
}

}  // namespace tmxsyntax

bool TMXReader::read(const std::string& path, TMXMap& map) {
    map = TMXMap();
    m_Problem.clear();
    m_ProblemWritten = false;
    m_Files.clear();
    // Every allocation of the reader is bounded, but the parsers' are not:
    // running out of memory is reported, not thrown at the caller.
    try {
        TMXReadContext context(map, m_Logging, m_PathRule, m_Hook, m_OtherSizes, m_Missing);
        const bool read = context.run(path);
        m_Problem = context.problem();
        m_ProblemWritten = context.problemWritten();
        m_Files = context.files();
        if (read && m_Project) m_Project->apply(map);
        return read;
    } catch (const std::bad_alloc&) {
        m_Problem = "not enough memory to load " + path;
        m_ProblemWritten = true;
        quimbara::log(quimbara::LogLevel::Warning, "Warning: " + m_Problem);
        return false;
    }
}
