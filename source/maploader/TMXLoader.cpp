#include "TMXLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>

#include <SDL/SDL_image.h>

#include "XmlNesting.h"
#include "base64.h"

namespace {

// Map sizes come from the file. A grid beyond these sides or this many cells
// (64 MiB of tile numbers) is refused rather than allocated.
constexpr int kMaxMapSide = 1 << 16;
constexpr int64_t kMaxMapCells = int64_t(1) << 24;
// Frame rectangles a tileset image may be cut into (64 MiB of rectangles).
constexpr int64_t kMaxTilesetFrames = int64_t(1) << 22;
// The parser reads a whole document into memory and recurses once per level
// of nesting; documents beyond these are refused before parsing.
constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t(1) << 28;
constexpr int kMaxNesting = 256;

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

// Parses a document after checking it. A file that cannot be read or parsed
// gives false silently; one that is refused says why in a "Warning: " line.
bool parseDocument(const std::string& path, TiXmlDocument& doc) {
    switch (checkDocument(path)) {
        case DocumentCheck::Unreadable:
            return false;
        case DocumentCheck::TooLarge:
            std::cout << "Warning: " << path << " is larger than " << kMaxDocumentBytes
                      << " bytes; not read" << std::endl;
            return false;
        case DocumentCheck::TooDeep:
            std::cout << "Warning: " << path << " nests elements more than " << kMaxNesting
                      << " deep; not read" << std::endl;
            return false;
        case DocumentCheck::Fine:
            break;
    }
    return doc.LoadFile(path.c_str(), TIXML_ENCODING_UNKNOWN);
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
    for (; *s >= '0' && *s <= '9'; ++s) value = std::min<int64_t>(value * 10 + (*s - '0'), int64_t(INT_MAX) + 1);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

// The text of an element whose first child is text, without copying it.
const std::string* elementText(const TiXmlElement& elem) {
    const TiXmlNode* child = elem.FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    return text != nullptr ? &text->ValueStr() : nullptr;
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

// Writes a number right-aligned in a field of 4 characters (wider numbers
// take the room they need, at most 11 characters) and returns the end.
char* putField(char* out, int value) {
    char digits[11];
    int n = 0;
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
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

}  // namespace

TMXLoader::TMXLoader()
    : m_TileWidth(0),
      m_TileHeight(0),
      m_TileSpacing(0),
      m_TilesetMargin(0),
      m_NumMapColumns(0),
      m_NumMapRows(0),
      m_TilesetRows(0),
      m_TilesetCols(0),
      img_tileset(new CMultiImage()),
      m_SheetFrames(0),
      m_MapRefused(false) {}

TMXLoader::~TMXLoader() {}

void TMXLoader::cleanup() { img_tileset.reset(); }

bool TMXLoader::loadMap(const char* mapName) {
    if (mapName == nullptr) return false;
    // Every allocation of the loader is bounded, but the parser's are not:
    // running out of memory is reported, not thrown at the caller.
    try {
        TiXmlDocument doc;
        if (!parseDocument(mapName, doc)) return false;
        startNewMap();
        doc.Accept(this);
        return !m_MapRefused;
    } catch (const std::bad_alloc&) {
        std::cout << "Warning: not enough memory to load " << mapName << std::endl;
        return false;
    }
}

// Forgets the previous map, so that a smaller or wider map never meets the
// rows or the tileset numbers of an earlier one.
void TMXLoader::startNewMap() {
    m_TileWidth = m_TileHeight = m_TileSpacing = m_TilesetMargin = 0;
    m_NumMapColumns = m_NumMapRows = 0;
    m_TilesetRows = m_TilesetCols = 0;
    m_LayerData.clear();
    m_SheetFrames = 0;
    m_MapRefused = false;
}

bool TMXLoader::VisitEnter(const TiXmlDocument&) { return true; }

bool TMXLoader::VisitExit(const TiXmlDocument&) { return true; }

bool TMXLoader::VisitEnter(const TiXmlElement& elem, const TiXmlAttribute*) {
    std::cout << ">>>" << elem.Value() << std::endl;
    const std::string& name = elem.ValueStr();
    if (name == "map")
        readMap(elem);
    else if (name == "tileset")
        readTileset(elem);
    else if (name == "image")
        readImage(elem);
    else if (name == "layer") {
        // Nothing to read: the grid comes from the layer's data element.
    } else if (name == "data")
        readData(elem);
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
        std::cout << "Warning: map size " << columns << " x " << rows << " refused" << std::endl;
        m_MapRefused = true;
        return;
    }
    m_NumMapColumns = columns;
    m_NumMapRows = rows;
}

void TMXLoader::readTileset(const TiXmlElement& elem) {
    m_TileWidth = readInt(elem, "tilewidth");
    m_TileHeight = readInt(elem, "tileheight");
    m_TileSpacing = readInt(elem, "spacing");
    m_TilesetMargin = readInt(elem, "margin");
}

void TMXLoader::readImage(const TiXmlElement& elem) {
    m_TilesetRows = m_TilesetCols = 0;
    m_SheetFrames = 0;
    const char* source = elem.Attribute("source");
    if (source == nullptr) {
        std::cout << "Warning: tileset image without source, no tiles to draw" << std::endl;
        return;
    }
    const std::string path = std::string("data/maps/") + source;
    int imgWidth = readInt(elem, "width");
    int imgHeight = readInt(elem, "height");

    // The sizes written in the file are not trusted further than the image
    // itself reaches: they decide how many frame rectangles are allocated.
    int decodedWidth = 0, decodedHeight = 0;
    if (decodedImageSize(path, decodedWidth, decodedHeight) &&
        (imgWidth > decodedWidth || imgHeight > decodedHeight)) {
        std::cout << "Warning: " << path << " is " << decodedWidth << " x " << decodedHeight
                  << ", not " << imgWidth << " x " << imgHeight << "; its own size is used"
                  << std::endl;
        imgWidth = std::min(imgWidth, decodedWidth);
        imgHeight = std::min(imgHeight, decodedHeight);
    }

    m_TilesetRows = tilesAcross(imgHeight, m_TileHeight, m_TileSpacing);
    m_TilesetCols = tilesAcross(imgWidth, m_TileWidth, m_TileSpacing);
    std::cout << "tileset: " << m_TilesetRows << " x " << m_TilesetCols << std::endl;
    std::cout << "spacing: " << m_TileSpacing << std::endl;

    const int64_t frames = int64_t(m_TilesetRows) * m_TilesetCols;
    if (frames > kMaxTilesetFrames) {
        std::cout << "Warning: " << path << " would be cut into " << frames
                  << " tiles; tileset refused" << std::endl;
        m_TilesetRows = m_TilesetCols = 0;
        return;
    }
    if (!img_tileset) return;
    // The load reports its own failures; a sheet that did not load has no
    // frames to draw for this map.
    if (img_tileset->loadMultiImage(path.c_str(), m_TileWidth, m_TileHeight, m_TileSpacing,
                                    m_TileSpacing, m_TilesetMargin, m_TilesetMargin,
                                    m_TilesetCols, m_TilesetRows, static_cast<int>(frames)))
        m_SheetFrames = img_tileset->getFrameCount();
}

void TMXLoader::readData(const TiXmlElement& elem) {
    // The grid is sized once per map; a later layer writes over it from the
    // top-left cell, so the last layer is the one shown.
    if (m_LayerData.size() != static_cast<size_t>(m_NumMapRows))
        m_LayerData.assign(m_NumMapRows, std::vector<int>(m_NumMapColumns, 0));
    const std::string* text = elementText(elem);
    decode_and_store_map_data(text != nullptr ? *text : std::string());
}

// Stores the decoded tile numbers row by row from the top-left cell, four
// bytes each, least significant first; bytes beyond the grid, or short of a
// whole tile number, are ignored. Then prints the grid.
void TMXLoader::decode_and_store_map_data(const std::string& encoded_data) {
    const std::vector<unsigned char> bytes = base64_decode_bytes(encoded_data);
    size_t tilesLeft = bytes.size() / 4;
    const unsigned char* b = bytes.data();
    for (std::vector<int>& row : m_LayerData) {
        const size_t count = std::min(tilesLeft, row.size());
        for (size_t col = 0; col < count; ++col, b += 4)
            row[col] = static_cast<int>(uint32_t(b[0]) | uint32_t(b[1]) << 8 |
                                        uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        tilesLeft -= count;
    }
    printGrid();
}

// One line per row, each built in one buffer and written with one call.
void TMXLoader::printGrid() {
    std::vector<char> line(size_t(m_NumMapColumns) * 11 + 1);
    for (const std::vector<int>& row : m_LayerData) {
        char* end = line.data();
        for (int gid : row) end = putField(end, gid);
        *end++ = '\n';
        std::cout.write(line.data(), end - line.data());
        std::cout.flush();
    }
}

bool TMXLoader::namesFrame(int gid) { return gid >= 1 && gid <= m_SheetFrames; }

void TMXLoader::draw() {
    if (!img_tileset) return;
    for (size_t row = 0; row < m_LayerData.size(); ++row) {
        const std::vector<int>& cells = m_LayerData[row];
        for (size_t col = 0; col < cells.size(); ++col) {
            // Empty cells, and gids beyond the sheet (flags included), draw nothing.
            if (!namesFrame(cells[col])) continue;
            img_tileset->setPosition(cellStart(static_cast<int>(col), getTileWidth()),
                                     cellStart(static_cast<int>(row), getTileHeight()));
            img_tileset->drawFrame(cells[col] - 1);
        }
    }
}

void TMXLoader::getCenter(int col, int row, float& x, float& y) {
    x = cellStart(col, m_TileWidth);
    y = cellStart(row, m_TileHeight);
}

int TMXLoader::getCell(int col, int row) {
    if (row < 0 || col < 0 || static_cast<size_t>(row) >= m_LayerData.size() ||
        static_cast<size_t>(col) >= m_LayerData[row].size())
        return -1;
    const int gid = m_LayerData[row][col];
    if (gid == 0) return -1;
    // A gid with its top bit set wraps instead of overflowing.
    return static_cast<int>(static_cast<uint32_t>(gid) - 1u);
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
