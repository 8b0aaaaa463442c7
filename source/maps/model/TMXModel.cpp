// The map model's lookups and the format's names for its enumerations.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "TMXMap.h"

namespace quimbara {

namespace {

// A text's position in the table becomes the enumerator's value, so each table must list its names
// in the order of the enum's values: "left-down" is entry 2 of kRenderOrders and becomes the
// enumerator of value 2. An unknown text returns false and leaves the caller's value as it was.
template <typename Enum, size_t N>
bool parseName(const std::string& text, const char* const (&names)[N], Enum& value) {
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            value = static_cast<Enum>(i);
            return true;
        }
    return false;
}

// These tables serve both directions: parseName searches them, and the ...Name functions index
// them by the enum's value with no range check. A new enumerator therefore needs its name at the
// same position here.
const char* const kPropertyTypes[] = {"string", "int",  "float",  "bool",
                                      "color",  "file", "object", "class"};
const char* const kOrientations[] = {"orthogonal", "isometric", "staggered", "hexagonal"};
const char* const kRenderOrders[] = {"right-down", "right-up", "left-down", "left-up"};
const char* const kAlignments[] = {"unspecified", "topleft",    "top",   "topright",
                                   "left",        "center",     "right", "bottomleft",
                                   "bottom",      "bottomright"};
const char* const kTileRenderSizes[] = {"tile", "grid"};
const char* const kFillModes[] = {"stretch", "preserve-aspect-fit"};

// A whole decimal integer within int's range.
bool toInt(const std::string& text, int& value) {
    // strtoll reads empty text as 0 without reporting an error, so it has to be refused first.
    if (text.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success; an old error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    // Text left over after the digits fails, as in "12px", and so does a number that fits long
    // long but not int, such as 3000000000. The caller's value is written only after these tests.
    if (errno != 0 || *end != '\0' || n < INT_MIN || n > INT_MAX) return false;
    value = static_cast<int>(n);
    return true;
}

bool toDouble(const std::string& text, double& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // The result is stored even when trailing text makes the call fail, so a caller must look at
    // the return value before using it.
    value = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// Depth first: a layer is compared before its children, and its children before its next sibling.
// With duplicate names the first in that order wins. The pointer leads into the vectors and lasts
// only while they are unchanged.
const TMXLayer* findIn(const std::vector<TMXLayer>& layers, const std::string& name) {
    for (const TMXLayer& layer : layers) {
        if (layer.name == name) return &layer;
        if (const TMXLayer* found = findIn(layer.layers, name)) return found;
    }
    return nullptr;
}

}  // namespace

// Keeps names unique as long as properties are added through here: a property of the same name is
// replaced in its place, so the order stays, and a new one goes to the end.
void TMXProperties::set(TMXProperty property) {
    auto same = std::find_if(list.begin(), list.end(),
                             [&](const TMXProperty& p) { return p.name == property.name; });
    if (same != list.end())
        *same = std::move(property);
    else
        list.push_back(std::move(property));
}

// The pointer leads into the list, so adding a property may invalidate it.
const TMXProperty* TMXProperties::find(const std::string& name) const {
    for (const TMXProperty& property : list)
        if (property.name == name) return &property;
    return nullptr;
}

// As in the other getters, a property of an unsuitable type counts as absent: an Int property
// holding "5" gives the fallback here, not "5".
std::string TMXProperties::getString(const std::string& name, const std::string& fallback) const {
    const TMXProperty* p = find(name);
    if (p == nullptr || (p->type != TMXPropertyType::String && p->type != TMXPropertyType::File))
        return fallback;
    return p->value;
}

// Object properties are accepted too, since their value is also a whole number; text toInt refuses
// gives the fallback.
int TMXProperties::getInt(const std::string& name, int fallback) const {
    const TMXProperty* p = find(name);
    int value = 0;
    if (p == nullptr || (p->type != TMXPropertyType::Int && p->type != TMXPropertyType::Object) ||
        !toInt(p->value, value))
        return fallback;
    return value;
}

// An Int property will do as well, so "3" reads as 3.0.
double TMXProperties::getFloat(const std::string& name, double fallback) const {
    const TMXProperty* p = find(name);
    double value = 0;
    if (p == nullptr || (p->type != TMXPropertyType::Float && p->type != TMXPropertyType::Int) ||
        !toDouble(p->value, value))
        return fallback;
    return value;
}

bool TMXProperties::getBool(const std::string& name, bool fallback) const {
    const TMXProperty* p = find(name);
    if (p == nullptr || p->type != TMXPropertyType::Bool) return fallback;
    // Once the property is a Bool, the fallback plays no part: any text other than exactly "true"
    // is false.
    return p->value == "true";
}

uint32_t TMXProperties::getColor(const std::string& name, uint32_t fallback) const {
    const TMXProperty* p = find(name);
    // Nine characters are one leading sign and eight hex digits. "#80ff0000" gives 0x80ff0000,
    // while the seven characters of "#ff0000" give the fallback.
    if (p == nullptr || p->type != TMXPropertyType::Color || p->value.size() != 9) return fallback;
    return static_cast<uint32_t>(std::strtoul(p->value.c_str() + 1, nullptr, 16));
}

// Stricter than getInt: a plain Int property is not taken for an object's id.
int TMXProperties::getObject(const std::string& name, int fallback) const {
    const TMXProperty* p = find(name);
    int value = 0;
    if (p == nullptr || p->type != TMXPropertyType::Object || !toInt(p->value, value))
        return fallback;
    return value;
}

const TMXProperties* TMXProperties::getClass(const std::string& name) const {
    const TMXProperty* p = find(name);
    return p != nullptr && p->type == TMXPropertyType::Class ? &p->members : nullptr;
}

// A property without a type is a string, so empty text succeeds instead of failing the table
// search.
bool parsePropertyType(const std::string& text, TMXPropertyType& type) {
    if (text.empty()) {
        type = TMXPropertyType::String;
        return true;
    }
    return parseName(text, kPropertyTypes, type);
}

const char* propertyTypeName(TMXPropertyType type) {
    return kPropertyTypes[static_cast<int>(type)];
}

uint32_t TMXLayer::gidAt(int col, int row) const {
    if (chunks.empty()) {
        // The cell is given in map coordinates and made relative to the layer's origin. The 64-bit
        // subtraction cannot overflow, even for a col near INT_MIN.
        const int64_t c = int64_t(col) - x, r = int64_t(row) - y;
        if (c < 0 || r < 0 || c >= width || r >= height) return 0;
        // Cells are stored row by row: in a layer 10 wide at origin 0,0, col 3 and row 2 give
        // index 23. An index past the stored gids reads as 0, the empty cell.
        const size_t index = size_t(r) * size_t(width) + size_t(c);
        return index < gids.size() ? gids[index] : 0;
    }
    for (const TMXChunk& chunk : chunks) {
        const int64_t c = int64_t(col) - chunk.x, r = int64_t(row) - chunk.y;
        if (c < 0 || r < 0 || c >= chunk.width || r >= chunk.height) continue;
        const size_t index = size_t(r) * size_t(chunk.width) + size_t(c);
        // An empty cell does not end the search, because another chunk may cover the same place;
        // the first chunk with a non-zero gid there wins.
        if (index < chunk.gids.size() && chunk.gids[index] != 0) return chunk.gids[index];
    }
    return 0;
}

const TMXTile* TMXTileset::tile(int id) const {
    // The binary search needs the tiles sorted by ascending id. It stops at the first id not below
    // the wanted one: among 2, 5, 9 a search for 6 lands on 9, which the id test below then
    // rejects.
    auto found = std::lower_bound(tiles.begin(), tiles.end(), id,
                                  [](const TMXTile& t, int wanted) { return t.id < wanted; });
    return found != tiles.end() && found->id == id ? &*found : nullptr;
}

const char* objectAlignmentName(TMXObjectAlignment alignment) {
    return kAlignments[static_cast<int>(alignment)];
}

bool parseObjectAlignment(const std::string& text, TMXObjectAlignment& alignment) {
    return parseName(text, kAlignments, alignment);
}

const char* tileRenderSizeName(TMXTileRenderSize size) {
    return kTileRenderSizes[static_cast<int>(size)];
}

bool parseTileRenderSize(const std::string& text, TMXTileRenderSize& size) {
    return parseName(text, kTileRenderSizes, size);
}

const char* fillModeName(TMXFillMode mode) { return kFillModes[static_cast<int>(mode)]; }

bool parseFillMode(const std::string& text, TMXFillMode& mode) {
    return parseName(text, kFillModes, mode);
}

void TMXMap::takeCellSizeFromFirstTileset() {
    // Width and height are filled in separately, each only when it is not positive, so a size the
    // map already has is kept.
    if (tilesets.empty()) return;
    if (tileWidth <= 0) tileWidth = tilesets.front().tileWidth;
    if (tileHeight <= 0) tileHeight = tilesets.front().tileHeight;
}

void TMXTile::shownPart(int pictureW, int pictureH, int& x, int& y, int& width, int& height) const {
    x = y = 0;
    width = pictureW, height = pictureH;
    // Without a positive width and height for the part, the whole picture is shown.
    if (imageWidth <= 0 || imageHeight <= 0) return;
    // The upper bound is kept at 0 or more because std::clamp requires its bounds in order.
    x = std::clamp(imageX, 0, std::max(pictureW, 0));
    y = std::clamp(imageY, 0, std::max(pictureH, 0));
    // The size is cut to what remains right of x, so x must be settled first: in a picture 64
    // wide, a part at 48 that is 32 wide shows 16.
    width = std::min(imageWidth, pictureW - x);
    height = std::min(imageHeight, pictureH - y);
}

void TMXMap::objectAnchor(const TMXTileset& tileset, double& across, double& down) const {
    // The anchor is a fraction of the width and height, counted from the top left. The starting
    // value, bottom left, is what BottomLeft returns and what Unspecified begins with.
    across = 0, down = 1;
    switch (tileset.objectAlignment) {
        case TMXObjectAlignment::TopLeft: across = 0, down = 0; return;
        case TMXObjectAlignment::Top: across = 0.5, down = 0; return;
        case TMXObjectAlignment::TopRight: across = 1, down = 0; return;
        case TMXObjectAlignment::Left: across = 0, down = 0.5; return;
        case TMXObjectAlignment::Center: across = 0.5, down = 0.5; return;
        case TMXObjectAlignment::Right: across = 1, down = 0.5; return;
        case TMXObjectAlignment::Bottom: across = 0.5, down = 1; return;
        case TMXObjectAlignment::BottomRight: across = 1, down = 1; return;
        case TMXObjectAlignment::BottomLeft: return;
        case TMXObjectAlignment::Unspecified:
            // Unspecified depends on the map: bottom centre (0.5, 1) when isometric, bottom left
            // (0, 1) otherwise.
            if (orientation == TMXOrientation::Isometric) across = 0.5;
            return;
    }
}

const TMXTileset* TMXMap::tilesetFor(uint32_t gid) const {
    const uint32_t number = TMXGid::number(gid);
    const TMXTileset* best = nullptr;
    // The highest firstGid not above the number wins, whatever the order of the tilesets: with
    // firstGids 1 and 101, number 100 belongs to the first and 150 to the second. Number 0 matches
    // none. The tileset's last tile is not checked, so a caller may get a tileset that lacks the
    // tile.
    for (const TMXTileset& tileset : tilesets)
        if (tileset.firstGid >= 1 && uint32_t(tileset.firstGid) <= number &&
            (best == nullptr || tileset.firstGid >= best->firstGid))
            best = &tileset;
    return best;
}

const TMXLayer* TMXMap::findLayer(const std::string& name) const { return findIn(layers, name); }

const char* orientationName(TMXOrientation orientation) {
    return kOrientations[static_cast<int>(orientation)];
}

const char* renderOrderName(TMXRenderOrder order) { return kRenderOrders[static_cast<int>(order)]; }

bool parseOrientation(const std::string& text, TMXOrientation& orientation) {
    return parseName(text, kOrientations, orientation);
}

bool parseRenderOrder(const std::string& text, TMXRenderOrder& order) {
    return parseName(text, kRenderOrders, order);
}

std::vector<const TMXLayer*> layersDepthFirst(const std::vector<TMXLayer>& layers) {
    std::vector<const TMXLayer*> found, pending;
    // Pushed in reverse so that the stack gives the layers back in their own order. For a group A
    // holding B and C, followed by D, the result is A, B, C, D, the same order findIn searches in.
    // The pointers last as long as the layer tree is unchanged.
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) pending.push_back(&*layer);
    while (!pending.empty()) {
        const TMXLayer* layer = pending.back();
        pending.pop_back();
        found.push_back(layer);
        for (auto child = layer->layers.rbegin(); child != layer->layers.rend(); ++child)
            pending.push_back(&*child);
    }
    return found;
}

}  // namespace quimbara
