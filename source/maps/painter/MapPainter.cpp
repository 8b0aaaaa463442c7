#include "MapPainter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace quimbara {
namespace {

// Cells added on each side of the box a view's corners give on grids other
// than orthogonal ones (see MapPainter::cellRange).
constexpr int kCellSlack = 3;

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

int clampToInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

// A copy's index from a coordinate; huge ones are kept far inside int64_t.
int64_t clampToIndex(double v) {
    if (!(v == v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -0x1p62, 0x1p62));
}

// The pixel edge nearest a coordinate, a half rounding up: where the editor
// draws a picture whose corner falls between pixels.
double nearestPixelEdge(double v) { return std::floor(v + 0.5); }

float channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255; }

// The flips of a tile as a turn: first mirrored left to right (or not),
// then turned clockwise by quarter turns about its centre. The diagonal flip
// (x and y swapped) comes first, then the horizontal and vertical flips. A
// swap is a mirror followed by three quarter turns, a vertical flip a mirror
// followed by a half turn.
struct Turn {
    int quarterTurns;
    bool mirror;
};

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
    const int index = ((gid & TMXGid::FlipDiagonal) ? 4 : 0) +
                      ((gid & TMXGid::FlipHorizontal) ? 2 : 0) +
                      ((gid & TMXGid::FlipVertical) ? 1 : 0);
    return kTurns[index];
}

// A frame's rectangle of texture coordinates.
struct FrameRect {
    float u1 = 0, v1 = 0, u2 = 0, v2 = 0;
};

// The rectangle of a w x h frame at (x, y) of a picture of W x H pixels, as
// fractions of the picture, found in double and kept as float.
FrameRect frameRect(double x, double y, int w, int h, int sheetW, int sheetH) {
    return {static_cast<float>(x / sheetW), static_cast<float>(y / sheetH),
            static_cast<float>((x + w) / sheetW), static_cast<float>((y + h) / sheetH)};
}

// The part of a collection tile's picture (of w x h texture pixels) the tile
// shows, as a rectangle of texture coordinates, and its size.
void shownPart(const TMXTile& tile, int& width, int& height, FrameRect& rect, int w, int h) {
    int x = 0, y = 0;
    tile.shownPart(tile.image.width, tile.image.height, x, y, width, height);
    rect = frameRect(x, y, width, height, w, h);
}

// Texture coordinates of a frame's corner (x, y in 0..1 of the picture drawn)
// under a gid's flips: the diagonal flip swaps the picture's axes first, then
// the horizontal and vertical flips mirror it. This is the one flip rule:
// every quad that is not turned takes its flips from here.
void flippedTexCoord(const FrameRect& r, uint32_t gid, float x, float y, float& u, float& v) {
    const bool d = gid & TMXGid::FlipDiagonal, fh = gid & TMXGid::FlipHorizontal,
               fv = gid & TMXGid::FlipVertical;
    const float x1 = fh ? 1 - x : x, y1 = fv ? 1 - y : y;
    const float s = d ? y1 : x1, t = d ? x1 : y1;
    u = r.u1 + (r.u2 - r.u1) * s;
    v = r.v1 + (r.v2 - r.v1) * t;
}

// The corners of a quad, in PaintQuad's order, as shares of its width and
// height.
constexpr float kCornerX[4] = {0, 1, 1, 0}, kCornerY[4] = {0, 0, 1, 1};

// Sets a quad over the rectangle (left, top, w, h), its picture flipped as
// the gid says.
void flippedQuad(const FrameRect& r, uint32_t gid, float left, float top, float w, float h,
                 PaintQuad& quad) {
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = left + kCornerX[k] * w;
        quad.y[k] = top + kCornerY[k] * h;
        flippedTexCoord(r, gid, kCornerX[k], kCornerY[k], quad.u[k], quad.v[k]);
    }
}

// How a tile stands in a box it is drawn in: the size it is drawn at (in
// its own orientation), and how far right and up it moves from the box's
// bottom-left corner.
struct CellFit {
    float w, h, right, up;
};

// A tile of w x h pixels in a box of boxW x boxH: its footprint (its sides
// swapped by a diagonal flip) stretched over the box, or scaled alike both
// ways to fit inside it and centred, as a fill mode says.
CellFit fitInBox(TMXFillMode mode, float w, float h, bool swapped, float boxW, float boxH) {
    const float across = swapped ? h : w, down = swapped ? w : h;
    if (mode == TMXFillMode::Stretch) {
        const float scaleAcross = boxW / across, scaleDown = boxH / down;
        return {w * (swapped ? scaleDown : scaleAcross), h * (swapped ? scaleAcross : scaleDown), 0,
                0};
    }
    const float scale = std::min(boxW / across, boxH / down);
    return {w * scale, h * scale, (boxW - across * scale) / 2, (boxH - down * scale) / 2};
}

// The same for a tile of `tileset` in a cell of cellW x cellH on a tile
// layer: drawn at its own size, or with the render size "grid" fitted into
// the cell as the tileset's fill mode says.
CellFit fitInCell(const TMXTileset& tileset, float w, float h, bool swapped, float cellW,
                  float cellH) {
    if (tileset.tileRenderSize != TMXTileRenderSize::Grid || !(w > 0) || !(h > 0) || !(cellW > 0) ||
        !(cellH > 0))
        return {w, h, 0, 0};
    return fitInBox(tileset.fillMode, w, h, swapped, cellW, cellH);
}

// The cells of a box of a tile layer's cells (ends included): for a chunked
// layer only the chunks that reach into the box are asked, the first chunk
// holding a tile for a cell giving it, as TMXLayer::gidAt does.
class BoxCells {
public:
    BoxCells(const TMXLayer& layer, int64_t col0, int64_t row0, int64_t col1, int64_t row1)
        : m_Layer(layer) {
        for (const TMXChunk& chunk : layer.chunks)
            if (chunk.x <= col1 && chunk.x + int64_t(chunk.width) > col0 && chunk.y <= row1 &&
                chunk.y + int64_t(chunk.height) > row0)
                m_Chunks.push_back(&chunk);
    }

    uint32_t gidAt(int col, int row) const {
        if (m_Layer.chunks.empty()) return m_Layer.gidAt(col, row);
        for (const TMXChunk* chunk : m_Chunks) {
            const int64_t c = int64_t(col) - chunk->x, r = int64_t(row) - chunk->y;
            if (c < 0 || r < 0 || c >= chunk->width || r >= chunk->height) continue;
            const size_t index = size_t(r) * size_t(chunk->width) + size_t(c);
            if (index < chunk->gids.size() && chunk->gids[index] != 0) return chunk->gids[index];
        }
        return 0;
    }

private:
    const TMXLayer& m_Layer;
    std::vector<const TMXChunk*> m_Chunks;
};

// How many cells a layer stores: its grid's, or its chunks' together.
uint64_t storedCells(const TMXLayer& layer) {
    if (layer.chunks.empty()) return uint64_t(std::max(layer.width, 0)) * std::max(layer.height, 0);
    uint64_t cells = 0;
    for (const TMXChunk& chunk : layer.chunks)
        cells += uint64_t(std::max(chunk.width, 0)) * std::max(chunk.height, 0);
    return cells;
}

bool rendersUp(TMXRenderOrder order) {
    return order == TMXRenderOrder::RightUp || order == TMXRenderOrder::LeftUp;
}

bool rendersLeft(TMXRenderOrder order) {
    return order == TMXRenderOrder::LeftDown || order == TMXRenderOrder::LeftUp;
}

// No view, or a finite one of some area: a corner or a size that is not a
// finite number would move layers by no number (parallax scales the
// view's centre), so such a view sees nothing.
bool seesAnything(const PaintRect* view) {
    return view == nullptr ||
           (std::isfinite(view->x) && std::isfinite(view->y) && std::isfinite(view->width) &&
            std::isfinite(view->height) && view->width > 0 && view->height > 0);
}

}  // namespace

// The state of one tile's animation: the frame it shows, and the time spent
// on it that has not yet moved it on.
struct Animation {
    size_t frame = 0;
    int64_t unused = 0;
};

// What paints one tileset: its sheet, or one picture per tile of a
// collection (by the tile's place in TMXTileset::tiles), and its tiles'
// animations (by the same place).
struct MapPainter::Art {
    struct Picture {
        TextureId texture = 0;
        int width = 0, height = 0;
        FrameRect rect;
    };
    TextureId texture = 0;
    int sheetWidth = 0, sheetHeight = 0;
    int frames = 0;  // the tiles the sheet can be cut into
    std::vector<Picture> tiles;
    std::vector<Animation> animations;
};

// A layer's look composed with its groups': offsets add, parallax factors,
// opacities and tint colours multiply, and a hidden group hides everything
// in it.
struct MapPainter::Look {
    double offsetX = 0, offsetY = 0;
    double parallaxX = 1, parallaxY = 1;
    float r = 1, g = 1, b = 1, a = 1;
    // The opacity alone, without the tint's alpha: what text is drawn with.
    float opacity = 1;
    bool visible = true;

    Look then(const TMXLayer& layer) const {
        Look look = *this;
        look.offsetX += layer.offsetX;
        look.offsetY += layer.offsetY;
        look.parallaxX *= layer.parallaxX;
        look.parallaxY *= layer.parallaxY;
        look.a *= static_cast<float>(layer.opacity);
        look.opacity *= static_cast<float>(layer.opacity);
        // The editor multiplies the colour by the tint's colour and the
        // opacity by the tint's alpha, once each: a half-transparent white
        // tint draws the tile unchanged at half its opacity.
        if (layer.tintColor) {
            look.r *= channel(*layer.tintColor, 16);
            look.g *= channel(*layer.tintColor, 8);
            look.b *= channel(*layer.tintColor, 0);
            look.a *= channel(*layer.tintColor, 24);
        }
        look.visible = visible && layer.visible;
        return look;
    }

    void colourOf(PaintQuad& quad) const {
        quad.colour[0] = r, quad.colour[1] = g, quad.colour[2] = b, quad.colour[3] = a;
    }
};

// The picture a gid shows now: its texture and frame, its size, its tileset.
struct MapPainter::TileImage {
    TextureId texture = 0;
    FrameRect rect;
    int width = 0, height = 0;
    const TMXTileset* tileset = nullptr;
    size_t tilesetIndex = 0;
};

// Where a tile object's picture goes: the point it turns about and its
// rectangle from there.
struct MapPainter::ObjectPlace {
    TileImage image;
    double x = 0, y = 0;
    float left = 0, top = 0, w = 0, h = 0;
};

// A block of a tile layer's cells as quads, in drawing order. Animated
// tiles are remembered with the tile they show, to be redone when it
// changes.
struct MapPainter::Block {
    struct Animated {
        size_t quad;
        int col, row;
        uint32_t gid;
        int shown;
    };
    QuadBlock quads;
    std::vector<Animated> animated;
    uint64_t lastPainted = 0;
};

// The blocks compiled so far, by layer and block, and the paint count that
// tells which were painted lately.
struct MapPainter::BlockCache {
    std::map<std::pair<const TMXLayer*, std::pair<int64_t, int64_t>>, Block> blocks;
    uint64_t paints = 0;
    // Layers with a tile reaching into a neighbouring column: blocks painted
    // one after the other could put it under a tile it covers, so these are
    // painted tile by tile.
    std::set<const TMXLayer*> tileByTile;
    // The non-empty cells, in the geometry's order, of chunked layers whose
    // box of cells holds more cells than their chunks: found once, since
    // finding them sorts every cell of the layer.
    struct Cell {
        int col, row;
        uint32_t gid;
    };
    std::map<const TMXLayer*, std::vector<Cell>> drawOrder;
    // A block's tiles while it is compiled, before they are ordered: kept
    // between compilations so that walking a large map does not allocate
    // and free a block's worth of quads for every block it meets. `order`
    // is a tile's place in the render order, which grouping by texture
    // keeps within each texture (sorting in place, with no buffer).
    struct Placed {
        PaintQuad quad;
        int col, row;
        uint32_t gid;
        size_t order;
    };
    std::vector<Placed> placed;
};

MapPainter::MapPainter() : m_Blocks(new BlockCache()) {}

MapPainter::~MapPainter() {}

size_t MapPainter::keptBlocks() const { return m_Blocks->blocks.size(); }

// ---------------------------------------------------------------------------
// Preparing

void MapPainter::prepare(const TMXMap& map, TextureSource& textures) {
    m_Map = &map;
    m_Geometry.reset(new TMXGeometry(map));
    m_PixelBounds = m_Geometry->pixelBounds();
    m_Art.assign(map.tilesets.size(), Art());
    for (size_t i = 0; i < map.tilesets.size(); ++i) {
        const TMXTileset& tileset = map.tilesets[i];
        Art& art = m_Art[i];
        art.animations.assign(tileset.tiles.size(), Animation());
        if (!tileset.isCollection()) {
            art.texture = textures.texture(tileset.image);
            if (art.texture != 0 && tileset.columns > 0 &&
                textures.size(art.texture, art.sheetWidth, art.sheetHeight))
                art.frames = tileset.columns * (tileset.tileCount / tileset.columns);
            continue;
        }
        for (const TMXTile& tile : tileset.tiles) {
            art.tiles.emplace_back();
            if (tile.image.empty()) continue;
            Art::Picture& picture = art.tiles.back();
            int w = 0, h = 0;
            picture.texture = textures.texture(tile.image);
            if (picture.texture == 0 || !textures.size(picture.texture, w, h) || w <= 0 || h <= 0) {
                picture.texture = 0;
                continue;
            }
            shownPart(tile, picture.width, picture.height, picture.rect, w, h);
        }
    }
    m_Pictures.clear();
    for (const TMXLayer* layer : layersDepthFirst(map.layers)) {
        if (layer->type != TMXLayerType::Image || layer->image.empty()) continue;
        Picture picture;
        picture.texture = textures.texture(layer->image);
        if (picture.texture != 0 && textures.size(picture.texture, picture.width, picture.height))
            m_Pictures[layer] = picture;
    }
    measureReach();
    orderLayers();
    setTexts(textures);
    m_Blocks->blocks.clear();
    m_Blocks->tileByTile.clear();
    m_Blocks->drawOrder.clear();
}

void MapPainter::releaseTextures() {
    m_Blocks->blocks.clear();
    m_Blocks->drawOrder.clear();
    m_Art.clear();
    m_Pictures.clear();
    m_Texts.clear();
}

namespace {

// Puts a text quad on its page's texture, its texture coordinates made
// shares of the page's size; false when the page cannot be had.
bool onTextPage(const std::map<TextureId, TextPage>& pages, PaintQuad& quad) {
    const auto found = pages.find(quad.texture);
    if (found == pages.end()) return false;
    const TextPage& page = found->second;
    if (page.texture == 0 || page.width <= 0 || page.height <= 0) return false;
    quad.texture = page.texture;
    for (int k = 0; k < 4; ++k) {
        quad.u[k] /= static_cast<float>(page.width);
        quad.v[k] /= static_cast<float>(page.height);
    }
    return true;
}

}  // namespace

// Every text object of the map is set once, then the setter's pictures are
// had as textures: setting may add to a picture until the last object, so
// texture coordinates are made fractions of its size only then. A quad whose
// picture cannot be had is dropped.
void MapPainter::setTexts(TextureSource& textures) {
    m_Texts.clear();
    if (m_TextSetter == nullptr) return;
    for (const TMXLayer* layer : layersDepthFirst(m_Map->layers))
        for (const TMXObject& object : layer->objects)
            if (object.gid == 0 && object.shape == TMXShape::Text && !object.text.text.empty())
                m_TextSetter->set(object.text, object.width, object.height, m_Texts[&object]);
    if (m_Texts.empty()) return;
    std::map<TextureId, TextPage> pages;
    m_TextSetter->pages(textures, pages);
    for (auto& entry : m_Texts) {
        std::vector<PaintQuad>& quads = entry.second;
        quads.erase(std::remove_if(quads.begin(), quads.end(),
                                   [&](PaintQuad& quad) { return !onTextPage(pages, quad); }),
                    quads.end());
    }
}

// How far the tiles of the map's tilesets reach beyond their cells, and
// whether any is an animated collection tile (whose texture changes with its
// frame, which compiled blocks do not follow).
void MapPainter::measureReach() {
    const TMXMap& map = *m_Map;
    m_ReachLeft = m_ReachUp = m_ReachRight = m_ReachDown = 0;
    m_TilesFitColumns = true;
    for (const TMXTileset& tileset : map.tilesets) {
        int widest = tileset.tileWidth, tallest = tileset.tileHeight;
        for (const TMXTile& tile : tileset.tiles) {
            if (!tileset.isCollection()) continue;
            int x = 0, y = 0, w = 0, h = 0;
            tile.shownPart(tile.image.width, tile.image.height, x, y, w, h);
            widest = std::max(widest, w);
            tallest = std::max(tallest, h);
            if (!tile.animation.empty()) m_TilesFitColumns = false;
        }
        // Tiles drawn at the grid's size are as large as a cell.
        if (tileset.tileRenderSize == TMXTileRenderSize::Grid) {
            widest = std::max(widest, map.tileWidth);
            tallest = std::max(tallest, map.tileHeight);
        }
        // Where a tile may cover, from its cell's anchor.
        double left, right, top, bottom;
        if (map.orientation == TMXOrientation::Hexagonal) {
            // Turned by sixths about its centre, a tile stays within the
            // circle through its corners.
            const double radius = std::hypot(widest, tallest) / 2;
            const double centreX = tileset.offsetX + widest / 2.0;
            const double centreY = tileset.offsetY - tallest / 2.0;
            left = centreX - radius, right = centreX + radius;
            top = centreY - radius, bottom = centreY + radius;
        } else {
            // A tile flipped on its side stands as wide as it was tall.
            const int side = std::max(widest, tallest);
            left = tileset.offsetX, right = tileset.offsetX + side;
            top = tileset.offsetY - side, bottom = tileset.offsetY;
        }
        m_ReachLeft = std::max(m_ReachLeft, -left);
        m_ReachRight = std::max(m_ReachRight, right - map.tileWidth);
        m_ReachUp = std::max(m_ReachUp, -top - map.tileHeight);
        m_ReachDown = std::max(m_ReachDown, bottom);
    }
}

// ---------------------------------------------------------------------------
// Animations

void MapPainter::advanceAnimations(int elapsedMs) {
    if (m_Map == nullptr || elapsedMs <= 0) return;
    for (size_t i = 0; i < m_Art.size() && i < m_Map->tilesets.size(); ++i) {
        const std::vector<TMXTile>& tiles = m_Map->tilesets[i].tiles;
        for (size_t place = 0; place < m_Art[i].animations.size(); ++place) {
            const std::vector<TMXFrame>& frames = tiles[place].animation;
            if (frames.empty()) continue;
            Animation& state = m_Art[i].animations[place];
            state.unused += elapsedMs;
            // Whole rounds of an animation whose every frame takes time are
            // skipped at once: a long pause must not cost a loop per frame.
            int64_t round = 0, longest = 0;
            bool timed = true;
            for (const TMXFrame& f : frames) {
                round += f.durationMs;
                longest = std::max<int64_t>(longest, f.durationMs);
                timed = timed && f.durationMs > 0;
            }
            if (timed && state.unused > round + longest)
                state.unused -= (state.unused - longest - 1) / round * round;
            while (frames[state.frame].durationMs > 0 &&
                   state.unused > frames[state.frame].durationMs) {
                state.unused -= frames[state.frame].durationMs;
                state.frame = (state.frame + 1) % frames.size();
            }
        }
    }
}

// The tile an animated tile shows now. A frame naming a tile the tileset
// lacks shows the animation's first frame that names one instead.
int MapPainter::currentFrameTile(size_t tileset, const TMXTile& tile) const {
    const TMXTileset& set = m_Map->tilesets[tileset];
    auto exists = [&set](int id) {
        return set.isCollection() ? set.tile(id) != nullptr : id >= 0 && id < set.tileCount;
    };
    const size_t place = static_cast<size_t>(&tile - set.tiles.data());
    const std::vector<Animation>& states = m_Art[tileset].animations;
    const size_t frame = place < states.size() ? states[place].frame : 0;
    if (frame < tile.animation.size() && exists(tile.animation[frame].tileId))
        return tile.animation[frame].tileId;
    for (const TMXFrame& f : tile.animation)
        if (exists(f.tileId)) return f.tileId;
    return tile.id;
}

// The tile an animated gid shows now; -1 for a gid that is not animated.
int MapPainter::shownTile(uint32_t gid) const {
    const uint32_t number = TMXGid::number(gid);
    size_t index = 0;
    const TMXTileset* tileset = number != 0 ? tilesetFor(number, index) : nullptr;
    if (tileset == nullptr || index >= m_Art.size()) return -1;
    const TMXTile* data = tileset->tile(static_cast<int>(number - uint32_t(tileset->firstGid)));
    if (data == nullptr || data->animation.empty()) return -1;
    return currentFrameTile(index, *data);
}

// ---------------------------------------------------------------------------
// Finding a gid's picture

const TMXTileset* MapPainter::tilesetFor(uint32_t number, size_t& index) const {
    const TMXTileset* tileset = m_Map->tilesetFor(number);
    if (tileset != nullptr) index = static_cast<size_t>(tileset - m_Map->tilesets.data());
    return tileset;
}

// False for gid 0, a gid beyond its tileset's tiles, or a collection tile
// without a picture: nothing to paint.
bool MapPainter::tileImage(uint32_t gid, TileImage& image) const {
    const uint32_t number = TMXGid::number(gid);
    size_t index = 0;
    const TMXTileset* tileset = number != 0 ? tilesetFor(number, index) : nullptr;
    if (tileset == nullptr || index >= m_Art.size()) return false;
    const Art& art = m_Art[index];
    int id = static_cast<int>(std::min<uint32_t>(number - uint32_t(tileset->firstGid), INT32_MAX));
    const TMXTile* data = tileset->tile(id);
    if (data != nullptr && !data->animation.empty()) {
        id = currentFrameTile(index, *data);
        data = tileset->tile(id);
    }
    image.tileset = tileset;
    image.tilesetIndex = index;
    if (!tileset->isCollection()) {
        if (art.texture == 0 || id < 0 || id >= art.frames) return false;
        const double x =
            tileset->margin + static_cast<double>(id % tileset->columns) *
                                  (static_cast<double>(tileset->tileWidth) + tileset->spacing);
        const double y =
            tileset->margin + static_cast<double>(id / tileset->columns) *
                                  (static_cast<double>(tileset->tileHeight) + tileset->spacing);
        image.texture = art.texture;
        image.rect = frameRect(x, y, tileset->tileWidth, tileset->tileHeight, art.sheetWidth,
                               art.sheetHeight);
        image.width = tileset->tileWidth;
        image.height = tileset->tileHeight;
        return true;
    }
    if (data == nullptr) return false;
    const size_t place = static_cast<size_t>(data - tileset->tiles.data());
    if (place >= art.tiles.size() || art.tiles[place].texture == 0) return false;
    const Art::Picture& picture = art.tiles[place];
    image.texture = picture.texture;
    image.rect = picture.rect;
    image.width = picture.width;
    image.height = picture.height;
    return true;
}

// ---------------------------------------------------------------------------
// Painting layers

void MapPainter::paint(QuadSink& sink, const PaintRect* view, const PaintRect* window, int first,
                       int last) {
    if (m_Map == nullptr || !seesAnything(view)) return;
    const int count = static_cast<int>(std::min<size_t>(m_Map->layers.size(), INT_MAX));
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last) return;
    ++m_Blocks->paints;
    const TMXLayer* layers = m_Map->layers.data();
    paintTree(sink, layers + first, layers + last + 1, Look(), view, window);
    letGoOfOldBlocks();
}

void MapPainter::paintTileLayer(QuadSink& sink, const TMXLayer& layer) {
    if (m_Map == nullptr) return;
    ++m_Blocks->paints;
    paintLayer(sink, layer, lookOf(layer), nullptr, nullptr);
    letGoOfOldBlocks();
}

void MapPainter::paintTree(QuadSink& sink, const TMXLayer* begin, const TMXLayer* end,
                           const Look& parent, const PaintRect* view, const PaintRect* window) {
    for (const TMXLayer* layer = begin; layer != end; ++layer) {
        const Look look = parent.then(*layer);
        if (!look.visible) continue;
        if (layer->type == TMXLayerType::Group)
            paintTree(sink, layer->layers.data(), layer->layers.data() + layer->layers.size(), look,
                      view, window);
        else
            paintLayer(sink, *layer, look, view, window);
    }
}

// ---------------------------------------------------------------------------
// Stretches of layers by name

// The layers as layersDepthFirst lists them, where a group's children
// follow it one after the other, each child's layers before the next child:
// a layer's end is known once its children's are, so they are found from
// the last position back.
void MapPainter::orderLayers() {
    const std::vector<const TMXLayer*> layers = layersDepthFirst(m_Map->layers);
    m_Order.assign(layers.size(), Ordered{nullptr, kNoGroup, 0});
    for (size_t i = layers.size(); i-- > 0;) {
        m_Order[i].layer = layers[i];
        size_t next = i + 1;
        for (size_t child = 0; child < layers[i]->layers.size(); ++child) {
            m_Order[next].group = i;
            next = m_Order[next].end + 1;
        }
        m_Order[i].end = next - 1;
    }
}

// The first position in document order of a layer of that name; the
// order's size for none. An empty name names no layer: unnamed layers
// cannot be told apart.
size_t MapPainter::positionOf(const std::string& name) const {
    if (name.empty()) return m_Order.size();
    for (size_t i = 0; i < m_Order.size(); ++i)
        if (m_Order[i].layer->name == name) return i;
    return m_Order.size();
}

bool MapPainter::findSpan(const std::string& first, const std::string& last,
                          LayerSpan& span) const {
    const size_t from = positionOf(first), to = positionOf(last);
    if (from == m_Order.size() || to == m_Order.size() || from > m_Order[to].end) return false;
    span = {from, m_Order[to].end};
    return true;
}

// Each layer's look is its group's, found before it, then its own.
void MapPainter::paintSpan(QuadSink& sink, const PaintRect* view, const PaintRect* window,
                           const LayerSpan& span) {
    if (m_Map == nullptr || span.first > span.last || span.last >= m_Order.size()) return;
    if (!seesAnything(view)) return;
    std::vector<Look> looks(span.last + 1);
    for (size_t i = 0; i <= span.last; ++i) {
        const Ordered& entry = m_Order[i];
        looks[i] = (entry.group == kNoGroup ? Look() : looks[entry.group]).then(*entry.layer);
    }
    ++m_Blocks->paints;
    for (size_t i = span.first; i <= span.last; ++i)
        if (looks[i].visible && m_Order[i].layer->type != TMXLayerType::Group)
            paintLayer(sink, *m_Order[i].layer, looks[i], view, window);
    letGoOfOldBlocks();
}

// The look of a layer through the groups that hold it, found from the top.
MapPainter::Look MapPainter::lookOf(const TMXLayer& wanted) const {
    struct Search {
        const TMXLayer& wanted;
        bool find(const std::vector<TMXLayer>& layers, const Look& parent, Look& found) const {
            for (const TMXLayer& layer : layers) {
                const Look look = parent.then(layer);
                if (&layer == &wanted) {
                    found = look;
                    return true;
                }
                if (find(layer.layers, look, found)) return true;
            }
            return false;
        }
    };
    Look found;
    Search{wanted}.find(m_Map->layers, Look(), found);
    return found;
}

// A layer is moved by its offset and, for a view, by its parallax as the
// editor moves it: a factor f shifts it by (1 - f) times the view centre's
// distance from the map's parallax origin, so that a factor of 0 stays with
// the view and a view centred on the origin shows the layer at its offset.
// The shift is taken to the nearest whole pixel: the layer keeps the pixel
// lattice it has without a view, where every face draws the same pixels (a
// picture on half pixels lies where rasterisers disagree). What the layer
// shows is then found in the view as the layer sees it.
void MapPainter::paintLayer(QuadSink& sink, const TMXLayer& layer, const Look& look,
                            const PaintRect* view, const PaintRect* window) {
    double moveX = look.offsetX, moveY = look.offsetY;
    PaintRect local, localWindow;
    if (view != nullptr) {
        moveX += nearestPixelEdge((1 - look.parallaxX) *
                                  (view->x + view->width / 2 - m_Map->parallaxOriginX));
        moveY += nearestPixelEdge((1 - look.parallaxY) *
                                  (view->y + view->height / 2 - m_Map->parallaxOriginY));
        local = {view->x - moveX, view->y - moveY, view->width, view->height};
    }
    if (window != nullptr)
        localWindow = {window->x - moveX, window->y - moveY, window->width, window->height};
    const PaintRect* seen = view != nullptr ? &local : nullptr;
    // A picture's blocks of cells outside the part the target shows draw
    // nothing there.
    const PaintRect* blocksSeen = seen != nullptr     ? seen
                                  : window != nullptr ? &localWindow
                                                      : nullptr;
    sink.beginLayer(moveX, moveY);
    switch (layer.type) {
        case TMXLayerType::Tiles:
            if (!paintBlocks(sink, layer, look, blocksSeen)) paintCells(sink, layer, look, seen);
            break;
        case TMXLayerType::Objects: paintObjects(sink, layer, look, seen); break;
        case TMXLayerType::Image:
            paintImageLayer(sink, layer, look, seen, window != nullptr ? &localWindow : nullptr);
            break;
        case TMXLayerType::Group: break;
    }
    sink.endLayer();
}

// Each tile stands with its bottom-left corner on its cell's anchor, shifted
// by its tileset's tile offset. The cells are walked in the geometry's order
// over the layer's box of cells, or the part of it a view may see, so that
// the cost follows the view. A chunked layer whose box holds more cells
// than its chunks (chunks far apart) walks its own cells instead, sorted
// once.
void MapPainter::paintCells(QuadSink& sink, const TMXLayer& layer, const Look& look,
                            const PaintRect* view) {
    int64_t col0 = layer.x, row0 = layer.y;
    int64_t col1 = int64_t(layer.x) + layer.width - 1, row1 = int64_t(layer.y) + layer.height - 1;
    if (view != nullptr) {
        int c0, r0, c1, r1;
        cellRange(*view, c0, r0, c1, r1);
        col0 = std::max<int64_t>(col0, c0), row0 = std::max<int64_t>(row0, r0);
        col1 = std::min<int64_t>(col1, c1), row1 = std::min<int64_t>(row1, r1);
    }
    if (col0 > col1 || row0 > row1) return;
    PaintQuad quad;
    look.colourOf(quad);
    const auto paintSeen = [&](int col, int row, uint32_t gid) {
        if (gid == 0) return;
        double x = 0, y = 0;
        m_Geometry->cellAnchor(col, row, x, y);
        if ((view == nullptr || reachesInto(x, y, *view)) && tileQuad(gid, x, y, quad))
            sink.quad(quad);
    };
    if (uint64_t(col1 - col0 + 1) * uint64_t(row1 - row0 + 1) <= storedCells(layer)) {
        const BoxCells cells(layer, col0, row0, col1, row1);
        m_Geometry->forEachCellIn(
            int(col0), int(row0), int(col1), int(row1),
            [&](int col, int row) { paintSeen(col, row, cells.gidAt(col, row)); });
        return;
    }
    auto found = m_Blocks->drawOrder.find(&layer);
    if (found == m_Blocks->drawOrder.end()) {
        std::vector<BlockCache::Cell> cells;
        m_Geometry->forEachCell(layer, [&cells](int col, int row, uint32_t gid) {
            cells.push_back({col, row, gid});
        });
        found = m_Blocks->drawOrder.emplace(&layer, std::move(cells)).first;
    }
    for (const BlockCache::Cell& cell : found->second) paintSeen(cell.col, cell.row, cell.gid);
}

// Whether the tile of a cell anchored at (x, y), however far tiles reach out
// of their cells, may show in a view.
bool MapPainter::reachesInto(double x, double y, const PaintRect& view) const {
    return x - m_ReachLeft <= view.x + view.width &&
           x + m_Map->tileWidth + m_ReachRight >= view.x &&
           y - m_Map->tileHeight - m_ReachUp <= view.y + view.height && y + m_ReachDown >= view.y;
}

// A cell's tile as a quad, on the cell's anchor (x, y); the colour is left
// as it is. A tile flipped in steps of a quarter turn is a quad over its
// footprint (turned on its side by a diagonal flip) with its texture
// coordinates flipped. A hexagonal map's turns by sixths, and the first
// tileset's tiles under a caller's look, are turned about the tile's centre
// (or the look's pivot) as a frame sheet turns its frames: flipped first,
// then the look's own mirror and turn, a mirrored look turning the other
// way.
bool MapPainter::tileQuad(uint32_t gid, double anchorX, double anchorY, PaintQuad& quad) const {
    TileImage image;
    if (!tileImage(gid, image)) return false;
    quad.texture = image.texture;
    const bool hexTurn =
        m_Map->orientation == TMXOrientation::Hexagonal && TMXGid::turnsBySixths(gid);
    const CellFit fit =
        fitInCell(*image.tileset, static_cast<float>(image.width), static_cast<float>(image.height),
                  (gid & TMXGid::FlipDiagonal) != 0 && !hexTurn,
                  static_cast<float>(m_Map->tileWidth), static_cast<float>(m_Map->tileHeight));
    const float left = static_cast<float>(anchorX + image.tileset->offsetX) + fit.right;
    const float bottom = static_cast<float>(anchorY + image.tileset->offsetY) - fit.up;
    const SheetLook look = image.tilesetIndex == 0 ? m_FirstLook : SheetLook();
    const float w = fit.w, h = fit.h;
    if (!hexTurn && look.isPlain()) {
        const bool swapped = (gid & TMXGid::FlipDiagonal) != 0;
        const float across = swapped ? h : w, down = swapped ? w : h;
        flippedQuad(image.rect, gid, left, bottom - down, across, down, quad);
        quad.originX = quad.originY = quad.rotation = 0;
        return true;
    }

    Turn turn = turnFor(gid);
    int degrees = 90 * turn.quarterTurns;
    if (hexTurn) {
        const TMXGid::HexagonalTurn sixths = TMXGid::hexagonalTurn(gid);
        turn = {0, sixths.mirror};
        degrees = sixths.degrees;
    }
    // The frame's rectangle before it is turned and scaled about the pivot.
    float x = left, y = bottom - h;
    float pivotX = look.pivotX, pivotY = look.pivotY;
    bool mirror = look.mirror;
    float rotation = look.rotation;
    if (degrees != 0 || turn.mirror) {
        // A swap of x and y turns the tile's footprint on its side.
        const bool swapped = (gid & TMXGid::FlipDiagonal) != 0 && !hexTurn;
        const float centreX = left + (swapped ? h : w) / 2;
        const float centreY = bottom - (swapped ? w : h) / 2;
        pivotX = w / 2, pivotY = h / 2;
        x = centreX - w / 2, y = centreY - h / 2;
        mirror = look.mirror != turn.mirror;
        rotation += static_cast<float>(look.mirror ? -degrees : degrees);
    }
    const float xScale = mirror ? -look.scale : look.scale, yScale = look.scale;
    quad.originX = double(x) + pivotX;
    quad.originY = double(y) + pivotY;
    quad.rotation = rotation;
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = (kCornerX[k] * w - pivotX) * xScale;
        quad.y[k] = (kCornerY[k] * h - pivotY) * yScale;
        quad.u[k] = (kCornerX[k] == 0 ? image.rect.u1 : image.rect.u2) + look.texOffsetX;
        quad.v[k] = (kCornerY[k] == 0 ? image.rect.v1 : image.rect.v2) + look.texOffsetY;
    }
    return true;
}

// A box of cells holding every cell whose tile may reach into a view. An
// orthogonal map's is exact. Elsewhere the cells whose anchors could show a
// tile in the view are boxed by the cells under the corners of the
// rectangle those anchors lie in, grown by kCellSlack cells on each side: an
// anchor sits on a neighbouring cell's ground, and the staggered grids' cell
// edges are not straight lines. Grids with tiles too small to pick from give
// every cell.
void MapPainter::cellRange(const PaintRect& view, int& col0, int& row0, int& col1,
                           int& row1) const {
    const double w = m_Map->tileWidth, h = m_Map->tileHeight;
    if (m_Map->orientation == TMXOrientation::Orthogonal) {
        col0 = clampToInt(std::floor((view.x - m_ReachRight) / std::max(w, 1.0)));
        col1 = clampToInt(std::floor((view.x + view.width + m_ReachLeft) / std::max(w, 1.0)));
        row0 = clampToInt(std::floor((view.y - m_ReachDown) / std::max(h, 1.0)));
        row1 = clampToInt(std::floor((view.y + view.height + m_ReachUp) / std::max(h, 1.0)));
        return;
    }
    if (m_Map->tileWidth < 2 || m_Map->tileHeight < 2) {
        col0 = row0 = INT_MIN / 2;
        col1 = row1 = INT_MAX / 2;
        return;
    }
    const double left = view.x - w - m_ReachRight, right = view.x + view.width + m_ReachLeft;
    const double top = view.y - m_ReachDown, bottom = view.y + view.height + h + m_ReachUp;
    col0 = row0 = INT_MAX;
    col1 = row1 = INT_MIN;
    for (double x : {left, right})
        for (double y : {top, bottom}) {
            int col = 0, row = 0;
            m_Geometry->pixelToCell(x, y, col, row);
            col0 = std::min(col0, col), col1 = std::max(col1, col);
            row0 = std::min(row0, row), row1 = std::max(row1, row);
        }
    col0 = clampToInt(double(col0) - kCellSlack), row0 = clampToInt(double(row0) - kCellSlack);
    col1 = clampToInt(double(col1) + kCellSlack), row1 = clampToInt(double(row1) + kCellSlack);
}

// ---------------------------------------------------------------------------
// Compiled blocks

// Blocks are compiled only for orthogonal maps whose first sheet is drawn
// as it is: a caller's look on it is applied tile by tile.
bool MapPainter::compilable() const {
    return m_Map->orientation == TMXOrientation::Orthogonal && m_TilesFitColumns &&
           m_FirstLook.isPlain();
}

// The blocks a view (or the whole layer) may see, in the render order's
// order of rows and columns, each compiled the first time it is seen. False
// when the layer is to be painted tile by tile instead.
bool MapPainter::paintBlocks(QuadSink& sink, const TMXLayer& layer, const Look& look,
                             const PaintRect* view) {
    if (!compilable() || m_Blocks->tileByTile.count(&layer) != 0) return false;
    int col0, row0, col1, row1;
    if (view != nullptr) {
        cellRange(*view, col0, row0, col1, row1);
    } else {
        col0 = layer.x, row0 = layer.y;
        col1 = clampToInt(double(layer.x) + layer.width - 1);
        row1 = clampToInt(double(layer.y) + layer.height - 1);
    }
    if (layer.chunks.empty()) {
        col0 = std::max(col0, layer.x), row0 = std::max(row0, layer.y);
        col1 = std::min(col1, layer.x + layer.width - 1);
        row1 = std::min(row1, layer.y + layer.height - 1);
    }
    if (col0 > col1 || row0 > row1) return true;
    const int64_t bx0 = floorDiv(col0, kBlockSide), bx1 = floorDiv(col1, kBlockSide);
    const int64_t by0 = floorDiv(row0, kBlockSide), by1 = floorDiv(row1, kBlockSide);
    // A view needing more blocks than are kept would compile them all at
    // once: it is painted tile by tile instead, so that memory stays bounded.
    if (uint64_t(bx1 - bx0 + 1) * uint64_t(by1 - by0 + 1) > kMaxKeptBlocks) return false;
    const bool up = rendersUp(m_Map->renderOrder), left = rendersLeft(m_Map->renderOrder);
    // Every block the view needs is compiled before any is painted: a block
    // that turns the layer to tile-by-tile painting must not leave the view
    // half painted twice.
    std::vector<Block*> seen;
    for (int64_t i = 0; i <= by1 - by0; ++i) {
        const int64_t by = up ? by1 - i : by0 + i;
        for (int64_t j = 0; j <= bx1 - bx0; ++j) {
            const int64_t bx = left ? bx1 - j : bx0 + j;
            auto key = std::make_pair(&layer, std::make_pair(bx, by));
            auto found = m_Blocks->blocks.find(key);
            if (found == m_Blocks->blocks.end()) {
                Block block;
                compileBlock(layer, static_cast<int>(bx), static_cast<int>(by), block);
                if (m_Blocks->tileByTile.count(&layer) != 0) return false;
                found = m_Blocks->blocks.emplace(key, std::move(block)).first;
            }
            seen.push_back(&found->second);
        }
    }
    const float colour[4] = {look.r, look.g, look.b, look.a};
    for (Block* block : seen) {
        block->lastPainted = m_Blocks->paints;
        refreshAnimatedQuads(*block);
        if (!block->quads.runs.empty()) sink.block(block->quads, colour);
    }
    return true;
}

// The cells of one block, rows in the render order's direction, as quads.
// When every tile stays inside its own cell, no two of them overlap and
// the order they are drawn in changes no pixel: the quads are then grouped
// by texture (in that order within each texture), so that a block of a
// level drawn from many tilesets is drawn in one run per texture instead
// of one run each time the sheet changes from one cell to the next.
void MapPainter::compileBlock(const TMXLayer& layer, int blockX, int blockY, Block& block) {
    const int64_t col0 = int64_t(blockX) * kBlockSide, row0 = int64_t(blockY) * kBlockSide;
    const BoxCells cells(layer, col0, row0, col0 + kBlockSide - 1, row0 + kBlockSide - 1);
    const bool up = rendersUp(m_Map->renderOrder), left = rendersLeft(m_Map->renderOrder);
    const double cellW = m_Map->tileWidth, cellH = m_Map->tileHeight;
    using Placed = BlockCache::Placed;
    std::vector<Placed>& placed = m_Blocks->placed;
    placed.clear();
    bool inCells = true;
    for (int i = 0; i < kBlockSide; ++i) {
        const int row = static_cast<int>(row0 + (up ? kBlockSide - 1 - i : i));
        for (int j = 0; j < kBlockSide; ++j) {
            const int col = static_cast<int>(col0 + (left ? kBlockSide - 1 - j : j));
            const uint32_t gid = cells.gidAt(col, row);
            double x = 0, y = 0;
            PaintQuad quad;
            if (gid == 0) continue;
            m_Geometry->cellAnchor(col, row, x, y);
            if (!tileQuad(gid, x, y, quad)) continue;
            const double cellLeft = col * cellW, cellTop = row * cellH;
            const float quadLeft = *std::min_element(quad.x, quad.x + 4);
            const float quadRight = *std::max_element(quad.x, quad.x + 4);
            if (quadLeft < cellLeft || quadRight > cellLeft + cellW) {
                m_Blocks->tileByTile.insert(&layer);
                return;
            }
            inCells = inCells && *std::min_element(quad.y, quad.y + 4) >= cellTop &&
                      *std::max_element(quad.y, quad.y + 4) <= cellTop + cellH;
            placed.push_back({quad, col, row, gid, placed.size()});
        }
    }
    if (inCells)
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.quad.texture != b.quad.texture ? a.quad.texture < b.quad.texture
                                                    : a.order < b.order;
        });
    QuadBlock& quads = block.quads;
    quads.version = freshBlockVersion();
    for (const Placed& p : placed) {
        const size_t index = quads.positions.size() / 8;
        appendQuad(quads, p.quad);
        const int shown = shownTile(p.gid);
        if (shown >= 0) block.animated.push_back({index, p.col, p.row, p.gid, shown});
    }
}

// Animated tiles whose frame moved on get the new frame's texture
// coordinates; nothing else of the block is redone.
void MapPainter::refreshAnimatedQuads(Block& block) {
    bool changed = false;
    for (Block::Animated& tile : block.animated) {
        const int shown = shownTile(tile.gid);
        if (shown == tile.shown) continue;
        double x = 0, y = 0;
        m_Geometry->cellAnchor(tile.col, tile.row, x, y);
        PaintQuad quad;
        if (!tileQuad(tile.gid, x, y, quad)) continue;
        tile.shown = shown;
        changed = true;
        for (int k = 0; k < 4; ++k) {
            block.quads.texCoords[(tile.quad * 4 + size_t(k)) * 2] = quad.u[k];
            block.quads.texCoords[(tile.quad * 4 + size_t(k)) * 2 + 1] = quad.v[k];
        }
    }
    if (changed) block.quads.version = freshBlockVersion();
}

// Blocks out of sight are let go once there are too many, those painted
// longest ago first, so that a frame painted in several calls (layers below
// and above a game's sprites) keeps the blocks of each.
void MapPainter::letGoOfOldBlocks() {
    auto& blocks = m_Blocks->blocks;
    if (blocks.size() <= kMaxKeptBlocks) return;
    std::vector<decltype(blocks.begin())> old;
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if (it->second.lastPainted != m_Blocks->paints) old.push_back(it);
    const size_t excess = std::min(old.size(), blocks.size() - kMaxKeptBlocks);
    std::nth_element(old.begin(), old.begin() + excess, old.end(),
                     [](auto a, auto b) { return a->second.lastPainted < b->second.lastPainted; });
    for (size_t i = 0; i < excess; ++i) blocks.erase(old[i]);
}

// ---------------------------------------------------------------------------
// Objects and image layers

// Tile objects only: shapes and text are a game's data, not pictures. Groups
// drawn top-down put the objects further down on top; others are painted as
// listed. For a view, only those whose picture may reach into it.
void MapPainter::paintObjects(QuadSink& sink, const TMXLayer& layer, const Look& look,
                              const PaintRect* view) {
    struct Placed {
        const TMXObject* object;
        ObjectPlace place;
    };
    std::vector<Placed> order;
    for (const TMXObject& object : layer.objects) {
        if (!object.visible) continue;
        Placed placed{&object, ObjectPlace()};
        const bool placedHere =
            object.gid != 0 ? placeObject(object, placed.place) : placeText(object, placed.place);
        if (placedHere && (view == nullptr || reachesInto(object, placed.place, *view)))
            order.push_back(placed);
    }
    if (!layer.indexDrawOrder)
        std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
            return a.object->y < b.object->y;
        });
    PaintQuad quad;
    look.colourOf(quad);
    for (const Placed& placed : order) {
        const ObjectPlace& place = placed.place;
        if (placed.object->gid == 0) {
            paintText(sink, *placed.object, place, look);
            continue;
        }
        quad.texture = place.image.texture;
        flippedQuad(place.image.rect, placed.object->gid, place.left, place.top, place.w, place.h,
                    quad);
        quad.originX = place.x;
        quad.originY = place.y;
        quad.rotation = placed.object->rotation;
        sink.quad(quad);
    }
}

// A text object's box stands with its top-left corner on the object's
// place; only that corner is projected (on an isometric map the box stays
// upright), and the box turns about it.
bool MapPainter::placeText(const TMXObject& object, ObjectPlace& place) const {
    if (m_Texts.count(&object) == 0) return false;
    m_Geometry->objectToScreen(object.x, object.y, place.x, place.y);
    place.w = static_cast<float>(object.width);
    place.h = static_cast<float>(object.height);
    return true;
}

// The text's quads in its colour times the layer's opacity. An upright box
// is moved to the nearest whole pixel, as the glyphs were set on whole
// pixels within it; a turned one is handed over with its corners about the
// object's place.
void MapPainter::paintText(QuadSink& sink, const TMXObject& object, const ObjectPlace& place,
                           const Look& look) const {
    const std::vector<PaintQuad>& quads = m_Texts.find(&object)->second;
    const bool turned = object.rotation != 0;
    const float moveX = turned ? 0.0f : static_cast<float>(std::round(place.x));
    const float moveY = turned ? 0.0f : static_cast<float>(std::round(place.y));
    for (PaintQuad quad : quads) {
        for (int k = 0; k < 4; ++k) quad.x[k] += moveX, quad.y[k] += moveY;
        quad.colour[3] *= look.opacity;
        if (turned) {
            quad.originX = place.x;
            quad.originY = place.y;
            quad.rotation = object.rotation;
        }
        sink.quad(quad);
    }
}

// A tile object's picture is stretched to the object's size, placed about
// the object's position by the tileset's object anchor (TMXMap::objectAnchor)
// and turned about that position by the object's rotation.
bool MapPainter::placeObject(const TMXObject& object, ObjectPlace& place) const {
    TileImage& image = place.image;
    if (!tileImage(object.gid, image) || image.width <= 0 || image.height <= 0) return false;
    place.w = object.width > 0 ? static_cast<float>(object.width) : image.width;
    place.h = object.height > 0 ? static_cast<float>(object.height) : image.height;
    double anchorAcross = 0, anchorDown = 0;
    m_Map->objectAnchor(*image.tileset, anchorAcross, anchorDown);
    // The shares are halves and wholes: exact as floats.
    const float across = static_cast<float>(anchorAcross), down = static_cast<float>(anchorDown);
    m_Geometry->objectToScreen(object.x, object.y, place.x, place.y);
    place.left = -across * place.w + image.tileset->offsetX * (place.w / image.width);
    place.top = -down * place.h + image.tileset->offsetY * (place.h / image.height);
    if (image.tileset->fillMode == TMXFillMode::PreserveAspectFit) fitInObject(object, place);
    if (object.rotation == 0) onWholePixels(place);
    return true;
}

// An upright picture whose corner falls between pixels is drawn from the
// nearest pixel edge, a half rounding up (to the right and down), as the
// editor draws it. Left to the sinks, a corner on a half pixel falls on a
// pixel's centre, where rasterisers differ on which side it belongs to.
void MapPainter::onWholePixels(ObjectPlace& place) {
    const double left = place.x + place.left, top = place.y + place.top;
    place.x += nearestPixelEdge(left) - left;
    place.y += nearestPixelEdge(top) - top;
}

// A tile object of a tileset that keeps its tiles' proportions: the picture
// scaled alike both ways to fit inside the object's rectangle, centred in it.
// The render size "grid" plays no part: an object is drawn at its own size.
void MapPainter::fitInObject(const TMXObject& object, ObjectPlace& place) {
    const bool swapped = (object.gid & TMXGid::FlipDiagonal) != 0;
    const CellFit fit =
        fitInBox(TMXFillMode::PreserveAspectFit, static_cast<float>(place.image.width),
                 static_cast<float>(place.image.height), swapped, place.w, place.h);
    const float drawnW = swapped ? fit.h : fit.w, drawnH = swapped ? fit.w : fit.h;
    place.left += fit.right;
    place.top += place.h - drawnH - fit.up;
    place.w = drawnW;
    place.h = drawnH;
}

// Whether a tile object's picture may show in a view: its rectangle, or,
// when the object or its tile is turned, the circle about the object's
// position that holds the rectangle turned about its centre and then about
// the position.
bool MapPainter::reachesInto(const TMXObject& object, const ObjectPlace& place,
                             const PaintRect& view) const {
    double x0 = place.x + place.left, x1 = x0 + place.w;
    double y0 = place.y + place.top, y1 = y0 + place.h;
    const bool turned = object.rotation != 0 || TMXGid::turnsBySixths(object.gid);
    if (turned) {
        const double radius = std::hypot(place.left + place.w / 2.0, place.top + place.h / 2.0) +
                              std::hypot(place.w, place.h) / 2;
        x0 = place.x - radius, x1 = place.x + radius;
        y0 = place.y - radius, y1 = place.y + radius;
    }
    return x0 <= view.x + view.width && x1 >= view.x && y0 <= view.y + view.height && y1 >= view.y;
}

// The picture where its layer's move puts it; repeated, copies lined up
// with it run on along the repeated axes for ever, as the editor fills
// every view with them (a view dragged beyond the map's picture, a
// parallax factor moving the layer, included), and fill the map's picture
// when there is no view. Of those, only the copies that reach into the
// view, if any, and into the window are painted: a small picture repeated
// over a huge map would otherwise be painted millions of times where
// nobody sees it.
void MapPainter::paintImageLayer(QuadSink& sink, const TMXLayer& layer, const Look& look,
                                 const PaintRect* view, const PaintRect* window) {
    const auto found = m_Pictures.find(&layer);
    if (found == m_Pictures.end()) return;
    const Picture& picture = found->second;
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0) return;
    // What a repeated axis covers, in the layer's own coordinates: the view,
    // or without one the map's picture (at the layer's offset, the whole
    // of its move then).
    const TMXPixelRect bounds = m_PixelBounds;
    const PaintRect covered =
        view != nullptr ? *view
                        : PaintRect{bounds.x - look.offsetX, bounds.y - look.offsetY,
                                    double(bounds.width), double(bounds.height)};
    // The copies along one axis: those covering it when repeated, else the
    // one; of those, the ones reaching into a rectangle.
    auto span = [](bool repeat, double from, double length, int step, int64_t& first,
                   int64_t& last) {
        first = last = 0;
        if (!repeat) return;
        first = clampToIndex(std::floor(from / step));
        last = clampToIndex(std::ceil((from + length) / step));
    };
    auto seen = [](double from, double length, int step, int64_t& first, int64_t& last) {
        first = std::max(first, clampToIndex(std::ceil(from / step)) - 1);
        last = std::min(last, clampToIndex(std::floor((from + length) / step)));
    };
    int64_t firstX, lastX, firstY, lastY;
    span(layer.repeatX, covered.x, covered.width, w, firstX, lastX);
    span(layer.repeatY, covered.y, covered.height, h, firstY, lastY);
    for (const PaintRect* r : {view, window}) {
        if (r == nullptr) continue;
        seen(r->x, r->width, w, firstX, lastX);
        seen(r->y, r->height, h, firstY, lastY);
    }
    PaintQuad quad;
    look.colourOf(quad);
    quad.texture = picture.texture;
    const FrameRect whole{0, 0, 1, 1};
    for (int64_t j = firstY; j <= lastY; ++j)
        for (int64_t i = firstX; i <= lastX; ++i) {
            flippedQuad(whole, 0, static_cast<float>(i * w), static_cast<float>(j * h),
                        static_cast<float>(w), static_cast<float>(h), quad);
            sink.quad(quad);
        }
}

}  // namespace quimbara
