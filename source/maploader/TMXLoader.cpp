#include "TMXLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>

#include <SDL/SDL_image.h>

#include "XmlNesting.h"

namespace {

// Map sizes come from the file. A grid beyond these sides or this many cells
// (64 MiB of tile numbers) is refused rather than allocated, and so is a
// layer that would take all layers past four such grids.
constexpr int kMaxMapSide = 1 << 16;
constexpr int64_t kMaxMapCells = int64_t(1) << 24;
constexpr size_t kMaxLayerCells = size_t(1) << 26;
// Frame rectangles all tileset images together may be cut into (64 MiB).
constexpr int64_t kMaxTilesetFrames = int64_t(1) << 22;
// The parser reads a whole document into memory and recurses once per level
// of nesting; documents beyond these are refused before parsing.
constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t(1) << 28;
constexpr int kMaxNesting = 256;

// The top four bits of a gid are flags; the tile number is below them. The
// fourth flag (hexagonal rotation) is masked off and otherwise ignored.
constexpr uint32_t kFlipHorizontal = 0x80000000u;
constexpr uint32_t kFlipVertical = 0x40000000u;
constexpr uint32_t kFlipDiagonal = 0x20000000u;
constexpr uint32_t kGidMask = 0x0FFFFFFFu;

enum class DocumentCheck { Unreadable, TooLarge, TooDeep, Fine };

// Whether a file can be handed to the parser: a regular file (a directory or
// a device would make it allocate without bound), not too large, and not
// nested too deeply.
DocumentCheck checkDocument(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return DocumentCheck::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return DocumentCheck::Unreadable;
    if (size > kMaxDocumentBytes) return DocumentCheck::TooLarge;

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return DocumentCheck::Unreadable;
    XmlNesting nesting;
    char buffer[1 << 16];
    size_t n;
    while (nesting.deepest() <= kMaxNesting && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        nesting.feed(buffer, n);
    std::fclose(file);
    return nesting.deepest() > kMaxNesting ? DocumentCheck::TooDeep : DocumentCheck::Fine;
}

enum class Parse { Parsed, Unreadable, Refused };

// Parses a document after checking it. A refused document says why in a
// "Warning: " line; one that cannot be read or parsed says nothing.
Parse parseDocument(const std::string& path, TiXmlDocument& doc) {
    switch (checkDocument(path)) {
        case DocumentCheck::Unreadable: return Parse::Unreadable;
        case DocumentCheck::TooLarge:
            std::cout << "Warning: " << path << " is larger than " << kMaxDocumentBytes
                      << " bytes; not read" << std::endl;
            return Parse::Refused;
        case DocumentCheck::TooDeep:
            std::cout << "Warning: " << path << " nests elements more than " << kMaxNesting
                      << " deep; not read" << std::endl;
            return Parse::Refused;
        case DocumentCheck::Fine: break;
    }
    return doc.LoadFile(path.c_str(), TIXML_ENCODING_UNKNOWN) ? Parse::Parsed : Parse::Unreadable;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads an integer the way atoi does (leading blanks, a sign, digits up to
// the first other character; no number gives 0), saturating instead of
// overflowing. An absent attribute gives 0.
int readInt(const TiXmlElement& elem, const char* name) {
    const char* s = elem.Attribute(name);
    if (s == nullptr) return 0;
    while (isBlank(*s)) ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    int64_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        value = std::min<int64_t>(value * 10 + (*s - '0'), int64_t(INT_MAX) + 1);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

// A text attribute, empty when absent.
std::string readText(const TiXmlElement& elem, const char* name) {
    const char* s = elem.Attribute(name);
    return s != nullptr ? s : "";
}

// The text of an element whose first child is text, without copying it.
const std::string* elementText(const TiXmlElement& elem) {
    const TiXmlNode* child = elem.FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    return text != nullptr ? &text->ValueStr() : nullptr;
}

bool hasParent(const TiXmlElement& elem, const char* name) {
    const TiXmlNode* parent = elem.Parent();
    return parent != nullptr && parent->ValueStr() == name;
}

// "ff00ff" or "#ff00ff" as 0xRRGGBB.
bool parseColour(const std::string& text, unsigned int& rgb) {
    const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    if (text.size() != start + 6) return false;
    rgb = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return false;
        rgb = rgb << 4 | static_cast<unsigned int>(digit);
    }
    return true;
}

// The folder part of a relative path, with its final '/' ("" for none).
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Whole tiles of `tile` pixels plus `spacing` that fit in `size` pixels; 0
// when a tile and its spacing take no room at all.
int tilesAcross(int size, int tile, int spacing) {
    const int64_t step = int64_t(tile) + spacing;
    if (step <= 0 || size <= 0) return 0;
    return static_cast<int>(size / step);
}

// Width and height of the decoded image, or false when it cannot be decoded.
bool decodedImageSize(const std::string& path, int& width, int& height) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) return false;
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return true;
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

// Writes a number right-aligned in a field of 4 characters (wider numbers
// take the room they need, at most 11 characters) and returns the end.
char* putField(char* out, int value) {
    if (value >= 0 && value < 10000) {
        std::memcpy(out, kShortFields.text[value], 4);
        return out + 4;
    }
    char digits[11];
    int n = 0;
    uint32_t magnitude =
        value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[n++] = '-';
    for (int pad = n; pad < 4; ++pad) *out++ = ' ';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// The cell under a world coordinate: the quotient rounded down, with no cell
// (-1) when the tile size is not positive or the quotient is not a number.
int cellAt(float position, int tileSize) {
    if (tileSize <= 0) return -1;
    const double cell = std::floor(static_cast<double>(position) / tileSize);
    if (std::isnan(cell)) return -1;
    return static_cast<int>(std::clamp(cell, double(INT_MIN), double(INT_MAX)));
}

// Position in pixels of the n-th cell, without overflowing int.
float cellStart(int n, int tileSize) { return static_cast<float>(int64_t(n) * tileSize); }

// The flips of a tile as the sheet draws them: first mirrored left to right
// (or not), then turned clockwise by quarter turns about its centre.
struct Turn {
    int quarterTurns;
    bool mirror;
};

// The diagonal flip (x and y swapped) comes first, then the horizontal and
// vertical flips. A swap is a mirror followed by three quarter turns, a
// vertical flip a mirror followed by a half turn.
Turn turnFor(uint32_t gid) {
    static const Turn kTurns[8] = {
        {0, false},  // none
        {2, true},   // vertical
        {0, true},   // horizontal
        {2, false},  // horizontal + vertical
        {3, true},   // diagonal
        {3, false},  // diagonal + vertical
        {1, false},  // diagonal + horizontal
        {1, true},   // diagonal + horizontal + vertical
    };
    const int index = ((gid & kFlipDiagonal) ? 4 : 0) + ((gid & kFlipHorizontal) ? 2 : 0) +
                      ((gid & kFlipVertical) ? 1 : 0);
    return kTurns[index];
}

// Gives a new sheet the settings a caller may have set on the old one. The
// pivot is the frame's centre again once the new sheet loads.
void carryDrawingSettings(CMultiImage& from, CMultiImage& to) {
    to.setPosition(from.getX(), from.getY());
    to.setScale(from.getScale());
    to.setRotation(from.getRotation());
    to.setXOffset(from.getXOffset());
    to.setYOffset(from.getYOffset());
    to.setXTexOffset(from.getXTexOffset());
    to.setYTexOffset(from.getYTexOffset());
    to.setMirror(from.isMirror() != 0);
}

}  // namespace

TMXLoader::TMXLoader()
    : m_TileWidth(0),
      m_TileHeight(0),
      m_NumMapColumns(0),
      m_NumMapRows(0),
      img_tileset(new CMultiImage()),
      m_TilesetOpen(false),
      m_LayerCells(0),
      m_TilesetFrames(0),
      m_MapRefused(false),
      m_PartRefused(false) {}

TMXLoader::~TMXLoader() {}

void TMXLoader::cleanup() {
    m_ByFirstGid.clear();
    m_Tilesets.clear();
    img_tileset.reset();
}

bool TMXLoader::loadMap(const char* mapName) {
    if (mapName == nullptr) return false;
    Earlier earlier;
    bool started = false;
    // Every allocation of the loader is bounded, but the parser's are not:
    // running out of memory is reported, not thrown at the caller.
    try {
        TiXmlDocument doc;
        if (parseDocument(mapName, doc) != Parse::Parsed) return false;
        earlier = startNewMap();
        started = true;
        doc.Accept(this);
        finishMap();
        if (!m_MapRefused && !m_PartRefused) return true;
    } catch (const std::bad_alloc&) {
        std::cout << "Warning: not enough memory to load " << mapName << std::endl;
    }
    // A refused map is dropped whole: half a map would mix with nothing.
    if (started) restoreMap(earlier);
    return false;
}

// Sets the held map aside and starts an empty one, so that a smaller or
// wider map never meets the layers or the tilesets of an earlier one. The
// new first sheet takes over the earlier one's drawing settings but none of
// its frames. The new sheet is made before anything is moved, so running out
// of memory here changes nothing.
TMXLoader::Earlier TMXLoader::startNewMap() {
    std::unique_ptr<CMultiImage> sheet(new CMultiImage());
    if (img_tileset) carryDrawingSettings(*img_tileset, *sheet);
    Earlier earlier;
    earlier.tileWidth = m_TileWidth;
    earlier.tileHeight = m_TileHeight;
    earlier.columns = m_NumMapColumns;
    earlier.rows = m_NumMapRows;
    earlier.firstSheet = std::move(img_tileset);
    earlier.tilesets = std::move(m_Tilesets);
    earlier.byFirstGid = std::move(m_ByFirstGid);
    earlier.layers = std::move(m_Layers);

    img_tileset = std::move(sheet);
    m_TileWidth = m_TileHeight = 0;
    m_NumMapColumns = m_NumMapRows = 0;
    m_ByFirstGid.clear();
    m_Tilesets.clear();
    m_TilesetOpen = false;
    m_Layers.clear();
    m_LayerCells = 0;
    m_TilesetFrames = 0;
    m_MapRefused = m_PartRefused = false;
    return earlier;
}

// Puts back the map held before a refused load; the refused map's layers and
// sheets are freed (their textures stay with the TextureManager). Only moves:
// nothing here allocates, so it is safe after running out of memory. The
// earlier tilesets point at the earlier sheets, which come back unmoved.
void TMXLoader::restoreMap(Earlier& earlier) {
    m_TileWidth = earlier.tileWidth;
    m_TileHeight = earlier.tileHeight;
    m_NumMapColumns = earlier.columns;
    m_NumMapRows = earlier.rows;
    img_tileset = std::move(earlier.firstSheet);
    m_Tilesets = std::move(earlier.tilesets);
    m_ByFirstGid = std::move(earlier.byFirstGid);
    m_Layers = std::move(earlier.layers);
}

// Settles what depends on the whole map: the cell size when the map gives
// none, and the order in which gids find their tileset.
void TMXLoader::finishMap() {
    if (!m_Tilesets.empty()) {
        if (m_TileWidth <= 0) m_TileWidth = m_Tilesets.front().tileWidth;
        if (m_TileHeight <= 0) m_TileHeight = m_Tilesets.front().tileHeight;
    }
    for (size_t i = 0; i < m_Tilesets.size(); ++i) m_ByFirstGid.push_back(i);
    std::stable_sort(m_ByFirstGid.begin(), m_ByFirstGid.end(), [this](size_t a, size_t b) {
        return m_Tilesets[a].firstGid < m_Tilesets[b].firstGid;
    });
}

void TMXLoader::refuseMap(const std::string& why) {
    std::cout << "Warning: " << why << std::endl;
    m_MapRefused = true;
}

void TMXLoader::refusePart(const std::string& why) {
    std::cout << "Warning: " << why << std::endl;
    m_PartRefused = true;
}

bool TMXLoader::VisitEnter(const TiXmlDocument&) { return true; }

bool TMXLoader::VisitExit(const TiXmlDocument&) { return true; }

bool TMXLoader::VisitEnter(const TiXmlElement& elem, const TiXmlAttribute*) {
    std::cout << ">>>" << elem.Value() << std::endl;
    const std::string& name = elem.ValueStr();
    if (name == "map") {
        readMap(elem);
    } else if (name == "tileset") {
        readTileset(elem);
    } else if (name == "image") {
        if (Tileset* tileset = currentTileset(elem)) readImage(elem, *tileset, "data/maps/");
    } else if (name == "tileoffset") {
        if (Tileset* tileset = currentTileset(elem)) readTileOffset(elem, *tileset);
    } else if (name == "layer") {
        newLayer(readText(elem, "name"));
    } else if (name == "data") {
        readData(elem);
        // Its tiles (or chunks) were read with it, not one by one.
        return false;
    }
    // A refused map is not read any further.
    return !m_MapRefused;
}

bool TMXLoader::VisitExit(const TiXmlElement&) { return !m_MapRefused; }

bool TMXLoader::Visit(const TiXmlDeclaration&) { return true; }

bool TMXLoader::Visit(const TiXmlText&) { return true; }

bool TMXLoader::Visit(const TiXmlComment&) { return true; }

bool TMXLoader::Visit(const TiXmlUnknown&) { return true; }

void TMXLoader::readMap(const TiXmlElement& elem) {
    const int columns = readInt(elem, "width");
    const int rows = readInt(elem, "height");
    if (columns < 0 || rows < 0 || columns > kMaxMapSide || rows > kMaxMapSide ||
        int64_t(columns) * rows > kMaxMapCells) {
        refuseMap("map size " + std::to_string(columns) + " x " + std::to_string(rows) +
                  " refused");
        return;
    }
    if (readInt(elem, "infinite") != 0) {
        refuseMap("infinite maps (layer data in chunks) are not supported; map refused");
        return;
    }
    const std::string orientation = readText(elem, "orientation");
    if (!orientation.empty() && orientation != "orthogonal")
        std::cout << "Warning: map orientation '" << orientation
                  << "' is drawn as an orthogonal grid" << std::endl;
    m_NumMapColumns = columns;
    m_NumMapRows = rows;
    m_TileWidth = readInt(elem, "tilewidth");
    m_TileHeight = readInt(elem, "tileheight");
}

void TMXLoader::readTileset(const TiXmlElement& elem) {
    m_TilesetOpen = false;
    Tileset tileset;
    if (elem.Attribute("firstgid") != nullptr) tileset.firstGid = readInt(elem, "firstgid");
    if (tileset.firstGid < 1) {
        refusePart("tileset firstgid " + std::to_string(tileset.firstGid) +
                   " is not a positive number; tileset refused");
        return;
    }
    if (m_Tilesets.empty()) {
        tileset.sheet = img_tileset.get();
    } else {
        tileset.ownSheet.reset(new CMultiImage());
        tileset.sheet = tileset.ownSheet.get();
    }
    m_Tilesets.push_back(std::move(tileset));
    const char* source = elem.Attribute("source");
    if (source != nullptr)
        readExternalTileset(m_Tilesets.back(), source);
    else
        m_TilesetOpen = readTilesetAttributes(elem, m_Tilesets.back());
}

// A .tsx file: a tileset element with the attributes and children of an
// embedded one. Paths inside it are relative to its own folder.
void TMXLoader::readExternalTileset(Tileset& tileset, const std::string& source) {
    const std::string path = "data/maps/" + source;
    TiXmlDocument doc;
    const Parse parsed = parseDocument(path, doc);
    if (parsed == Parse::Refused) {
        m_PartRefused = true;
        return;
    }
    const TiXmlElement* root = doc.RootElement();
    if (parsed != Parse::Parsed || root == nullptr || root->ValueStr() != "tileset") {
        refusePart("tileset file " + path + " cannot be read or holds no tileset; refused");
        return;
    }
    if (root->Attribute("source") != nullptr) {
        refusePart("tileset file " + path + " names a tileset file itself; refused");
        return;
    }
    if (!readTilesetAttributes(*root, tileset)) return;
    const std::string folder = "data/maps/" + folderOf(source);
    for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "tileoffset") readTileOffset(*child, tileset);
        if (child->ValueStr() == "image") readImage(*child, tileset, folder);
    }
}

// Reads the tile geometry. Tiles without width or height would cut nothing
// from the image, so such a tileset is refused (false).
bool TMXLoader::readTilesetAttributes(const TiXmlElement& elem, Tileset& tileset) {
    tileset.tileWidth = readInt(elem, "tilewidth");
    tileset.tileHeight = readInt(elem, "tileheight");
    tileset.spacing = readInt(elem, "spacing");
    tileset.margin = readInt(elem, "margin");
    if (tileset.tileWidth > 0 && tileset.tileHeight > 0) return true;
    refusePart("tileset tiles of " + std::to_string(tileset.tileWidth) + " x " +
               std::to_string(tileset.tileHeight) + " pixels have no size; tileset refused");
    return false;
}

void TMXLoader::readTileOffset(const TiXmlElement& elem, Tileset& tileset) {
    tileset.offsetX = readInt(elem, "x");
    tileset.offsetY = readInt(elem, "y");
}

// The tileset whose element directly holds this one, if it may take it.
TMXLoader::Tileset* TMXLoader::currentTileset(const TiXmlElement& elem) {
    if (!m_TilesetOpen || m_Tilesets.empty() || !hasParent(elem, "tileset")) return nullptr;
    return &m_Tilesets.back();
}

void TMXLoader::readImage(const TiXmlElement& elem, Tileset& tileset, const std::string& folder) {
    m_TilesetFrames -= tileset.frames;
    tileset.rows = tileset.cols = tileset.frames = 0;
    const char* source = elem.Attribute("source");
    if (source == nullptr) {
        std::cout << "Warning: tileset image without source, no tiles to draw" << std::endl;
        return;
    }
    const std::string path = folder + source;
    int imgWidth = readInt(elem, "width");
    int imgHeight = readInt(elem, "height");

    // Missing sizes are the image's own. The sizes written in the file are
    // not trusted further than the image itself reaches: they decide how
    // many frame rectangles are allocated.
    int decodedWidth = 0, decodedHeight = 0;
    if (decodedImageSize(path, decodedWidth, decodedHeight)) {
        if (elem.Attribute("width") == nullptr) imgWidth = decodedWidth;
        if (elem.Attribute("height") == nullptr) imgHeight = decodedHeight;
        if (imgWidth > decodedWidth || imgHeight > decodedHeight) {
            std::cout << "Warning: " << path << " is " << decodedWidth << " x " << decodedHeight
                      << ", not " << imgWidth << " x " << imgHeight << "; its own size is used"
                      << std::endl;
            imgWidth = std::min(imgWidth, decodedWidth);
            imgHeight = std::min(imgHeight, decodedHeight);
        }
    }

    tileset.rows = tilesAcross(imgHeight, tileset.tileHeight, tileset.spacing);
    tileset.cols = tilesAcross(imgWidth, tileset.tileWidth, tileset.spacing);
    std::cout << "tileset: " << tileset.rows << " x " << tileset.cols << std::endl;
    std::cout << "spacing: " << tileset.spacing << std::endl;

    const int64_t frames = int64_t(tileset.rows) * tileset.cols;
    if (frames > kMaxTilesetFrames - m_TilesetFrames) {
        refusePart(path + " would be cut into " + std::to_string(frames) +
                   " tiles, more than the tilesets may hold; tileset refused");
        tileset.rows = tileset.cols = 0;
        return;
    }
    loadSheet(elem, tileset, path, static_cast<int>(frames));
}

// Cuts the sheet; the load reports its own failures, and a sheet that did
// not load has no frames to draw for this map.
void TMXLoader::loadSheet(const TiXmlElement& image, Tileset& tileset, const std::string& path,
                          int frames) {
    CMultiImage& sheet = *tileset.sheet;
    const std::string trans = readText(image, "trans");
    unsigned int key = 0;
    if (!trans.empty() && !parseColour(trans, key))
        std::cout << "Warning: tileset image colour '" << trans << "' is not a colour; ignored"
                  << std::endl;
    else if (!trans.empty())
        sheet.setColorKey(key);

    if (sheet.loadMultiImage(path.c_str(), tileset.tileWidth, tileset.tileHeight, tileset.spacing,
                             tileset.spacing, tileset.margin, tileset.margin, tileset.cols,
                             tileset.rows, frames))
        tileset.frames = sheet.getFrameCount();
    sheet.clearColorKey();
    m_TilesetFrames += tileset.frames;
}

// A new layer with a zero grid of the map's size, unless all layers together
// would pass their budget: then it is kept without cells and refused.
TMXLoader::Layer& TMXLoader::newLayer(const std::string& name) {
    m_Layers.emplace_back();
    Layer& layer = m_Layers.back();
    layer.name = name;
    const size_t cells = size_t(m_NumMapRows) * size_t(m_NumMapColumns);
    if (cells > kMaxLayerCells - m_LayerCells) {
        layer.refused = true;
        refusePart("layer '" + name + "' refused: all layers would hold more than " +
                   std::to_string(kMaxLayerCells) + " cells");
        return layer;
    }
    m_LayerCells += cells;
    layer.cells.assign(m_NumMapRows, std::vector<int>(m_NumMapColumns, 0));
    return layer;
}

// A data element fills the layer element that holds it; one outside a
// layer (or a second one) makes a layer of its own.
void TMXLoader::readData(const TiXmlElement& elem) {
    Layer& layer = !m_Layers.empty() && !m_Layers.back().hasData ? m_Layers.back() : newLayer("");
    layer.hasData = true;
    if (layer.refused) return;
    if (elem.FirstChildElement("chunk") != nullptr) {
        refuseMap("infinite maps (layer data in chunks) are not supported; map refused");
        return;
    }
    std::string problem;
    if (!decode_and_store_map_data(elem, layer, problem)) {
        for (std::vector<int>& row : layer.cells) std::fill(row.begin(), row.end(), 0);
        refusePart("layer '" + layer.name + "' " + problem + "; layer refused");
        return;
    }
    printGrid(layer.cells);
}

// Chooses the decoding from the data's encoding and compression. Without an
// encoding the layer is a list of tile elements; text without any tile
// element is read as base64, as older maps write it.
bool TMXLoader::decode_and_store_map_data(const TiXmlElement& data, Layer& layer,
                                          std::string& problem) {
    const std::string encoding = readText(data, "encoding");
    const std::string compression = readText(data, "compression");
    const std::string* found = elementText(data);
    static const std::string noText;
    const std::string& text = found != nullptr ? *found : noText;
    const bool tileElements = data.FirstChildElement("tile") != nullptr;

    if (encoding == "base64" || (encoding.empty() && !tileElements && found != nullptr))
        return decodeBase64Layer(text, compression, layer.cells, problem);
    if (!compression.empty()) {
        problem = "uses compression '" + compression + "' without base64 encoding";
        return false;
    }
    if (encoding == "csv") return decodeCsvLayer(text, layer.cells, problem);
    if (encoding.empty()) return decodeTileElements(data, layer.cells, problem);
    problem = "uses the unknown encoding '" + encoding + "'";
    return false;
}

// One line per row, each built in one buffer and written with one call.
void TMXLoader::printGrid(const TileGrid& grid) {
    std::vector<char> line(size_t(m_NumMapColumns) * 11 + 1);
    for (const std::vector<int>& row : grid) {
        char* end = line.data();
        for (int gid : row) end = putField(end, gid);
        *end++ = '\n';
        std::cout.write(line.data(), end - line.data());
        std::cout.flush();
    }
}

void TMXLoader::draw() {
    if (!m_Layers.empty()) drawLayer(static_cast<int>(m_Layers.size()) - 1);
}

void TMXLoader::drawAllLayers() {
    for (size_t i = 0; i < m_Layers.size(); ++i) drawLayer(static_cast<int>(i));
}

void TMXLoader::drawLayer(int layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= m_Layers.size()) return;
    const TileGrid& cells = m_Layers[layer].cells;
    for (size_t row = 0; row < cells.size(); ++row) {
        for (size_t col = 0; col < cells[row].size(); ++col) {
            const uint32_t raw = static_cast<uint32_t>(cells[row][col]);
            const uint32_t gid = raw & kGidMask;
            if (gid == 0) continue;
            // A gid beyond its tileset's frames names no tile: nothing drawn.
            const Tileset* tileset = tilesetFor(gid);
            if (tileset == nullptr || gid - tileset->firstGid >= uint32_t(tileset->frames))
                continue;
            drawTile(*tileset, static_cast<int>(gid - tileset->firstGid), raw,
                     static_cast<int>(col), static_cast<int>(row));
        }
    }
}

// The tileset with the largest firstgid not above the gid.
const TMXLoader::Tileset* TMXLoader::tilesetFor(uint32_t gid) {
    auto after = std::upper_bound(
        m_ByFirstGid.begin(), m_ByFirstGid.end(), gid,
        [this](uint32_t g, size_t i) { return g < uint32_t(m_Tilesets[i].firstGid); });
    if (after == m_ByFirstGid.begin()) return nullptr;
    const Tileset& tileset = m_Tilesets[*(after - 1)];
    return tileset.sheet != nullptr ? &tileset : nullptr;
}

// Draws a tile with its bottom-left corner on the cell's, shifted by the
// tileset's offset. A flipped tile is turned about its centre with the
// sheet's own mirror flag and rotation, which are put back afterwards.
void TMXLoader::drawTile(const Tileset& tileset, int frame, uint32_t gid, int col, int row) {
    CMultiImage& sheet = *tileset.sheet;
    const float left = cellStart(col, m_TileWidth) + tileset.offsetX;
    const float bottom = cellStart(row + 1, m_TileHeight) + tileset.offsetY;
    const Turn turn = turnFor(gid);
    if (turn.quarterTurns == 0 && !turn.mirror) {
        sheet.setPosition(left, bottom - tileset.tileHeight);
        sheet.drawFrame(frame);
        return;
    }

    // A swap of x and y turns the tile's footprint on its side.
    const float w = static_cast<float>(tileset.tileWidth),
                h = static_cast<float>(tileset.tileHeight);
    const bool swapped = (gid & kFlipDiagonal) != 0;
    const float centreX = left + (swapped ? h : w) / 2;
    const float centreY = bottom - (swapped ? w : h) / 2;

    const bool mirror = sheet.isMirror() != 0;
    const float rotation = sheet.getRotation();
    const float xOffset = sheet.getXOffset(), yOffset = sheet.getYOffset();
    // Flipping first and then applying the sheet's own mirror and rotation:
    // a mirrored sheet turns the other way.
    sheet.setXOffset(w / 2);
    sheet.setYOffset(h / 2);
    sheet.setPosition(centreX - w / 2, centreY - h / 2);
    sheet.setMirror(mirror != turn.mirror);
    sheet.setRotation(rotation + 90.0f * (mirror ? -turn.quarterTurns : turn.quarterTurns));
    sheet.drawFrame(frame);
    sheet.setMirror(mirror);
    sheet.setRotation(rotation);
    sheet.setXOffset(xOffset);
    sheet.setYOffset(yOffset);
}

std::string TMXLoader::getLayerName(int layer) {
    if (layer < 0 || static_cast<size_t>(layer) >= m_Layers.size()) return "";
    return m_Layers[layer].name;
}

void TMXLoader::getCenter(int col, int row, float& x, float& y) {
    x = cellStart(col, m_TileWidth);
    y = cellStart(row, m_TileHeight);
}

int TMXLoader::getCell(int col, int row) {
    if (m_Layers.empty()) return -1;
    const TileGrid& cells = m_Layers.back().cells;
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= cells.size() ||
        static_cast<size_t>(col) >= cells[row].size())
        return -1;
    const uint32_t gid = static_cast<uint32_t>(cells[row][col]) & kGidMask;
    return gid == 0 ? -1 : static_cast<int>(gid - 1);
}

int TMXLoader::getCellFromWorld(float x, float y) {
    int col = 0, row = 0;
    convertWorldToCell(x, y, col, row);
    return getCell(col, row);
}

void TMXLoader::convertWorldToCell(float x, float y, int& col, int& row) {
    col = cellAt(x, m_TileWidth);
    row = cellAt(y, m_TileHeight);
}

int TMXLoader::getTileSpacing() { return m_Tilesets.empty() ? 0 : m_Tilesets.front().spacing; }

int TMXLoader::getTilesetMargin() { return m_Tilesets.empty() ? 0 : m_Tilesets.front().margin; }
