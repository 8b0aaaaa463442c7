#include "TMXRenderer.h"
#include "Log.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>
#include <map>
#include <set>
#include <utility>

namespace {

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
    const int index = ((gid & TMXGid::FlipDiagonal) ? 4 : 0) +
                      ((gid & TMXGid::FlipHorizontal) ? 2 : 0) +
                      ((gid & TMXGid::FlipVertical) ? 1 : 0);
    return kTurns[index];
}

// Loads an image as a sheet of frames, with its transparent colour.
bool loadSheet(CMultiImage& sheet, const TMXImage& image, int w, int h, int spacing, int margin,
               int columns, int rows) {
    if (image.trans) sheet.setColorKey(*image.trans);
    const bool loaded = sheet.loadMultiImage(image.path.c_str(), w, h, spacing, spacing, margin,
                                             margin, columns, rows, columns * rows);
    sheet.clearColorKey();
    return loaded;
}

// Draws a tile from a sheet with the bottom-left corner of its footprint at
// (left, bottom). A flipped tile is turned about its centre with the sheet's
// own mirror flag and rotation, which are put back afterwards, so that the
// drawing settings a caller gave the sheet still apply.
void drawSheetTile(CMultiImage& sheet, int frame, int width, int height, uint32_t gid, float left,
                   float bottom, bool hexagonal) {
    Turn turn = turnFor(gid);
    int degrees = 90 * turn.quarterTurns;
    // Hexagonal maps turn tiles by sixths: the diagonal flag is 60 degrees
    // and a flag of their own 120, after the horizontal and vertical flips.
    const bool hexTurn =
        hexagonal && (gid & (TMXGid::FlipDiagonal | TMXGid::RotateHexagonal120)) != 0;
    if (hexTurn) {
        const bool h = gid & TMXGid::FlipHorizontal, v = gid & TMXGid::FlipVertical;
        turn = {0, h != v};
        degrees = (v ? 180 : 0) + ((gid & TMXGid::FlipDiagonal) ? 60 : 0) +
                  ((gid & TMXGid::RotateHexagonal120) ? 120 : 0);
    }
    if (degrees == 0 && !turn.mirror) {
        sheet.setPosition(left, bottom - height);
        sheet.drawFrame(frame);
        return;
    }

    // A swap of x and y turns the tile's footprint on its side.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const bool swapped = (gid & TMXGid::FlipDiagonal) != 0 && !hexTurn;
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
    sheet.setRotation(rotation + static_cast<float>(mirror ? -degrees : degrees));
    sheet.drawFrame(frame);
    sheet.setMirror(mirror);
    sheet.setRotation(rotation);
    sheet.setXOffset(xOffset);
    sheet.setYOffset(yOffset);
}

// Tile layers are compiled in square blocks of this many cells a side, and
// at most this many blocks are kept once they have left the view.
constexpr int kBlockSide = 32;
constexpr size_t kMaxKeptBlocks = 256;
// Cells added on each side of the box a view's corners give on grids other
// than orthogonal ones (see TMXRenderer::cellRange).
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

// The current projection times the current modelview, column-major: where
// drawing coordinates land in normalised device coordinates.
void currentTransform(double m[16]) {
    double mv[16], proj[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += proj[k * 4 + row] * mv[col * 4 + k];
            m[col * 4 + row] = sum;
        }
}

// The rectangle of the current drawing coordinates (the modelview's) that
// the viewport shows, from the current matrices; false when they do not
// map the plane onto the window as a flat picture (a perspective, or a
// plane seen edge-on), since the rectangle then says nothing.
bool windowRect(double& x, double& y, double& width, double& height) {
    double m[16];
    currentTransform(m);
    // A point (px, py) lands at (m0 px + m4 py + m12, m1 px + m5 py + m13)
    // in normalised coordinates when its w stays 1.
    if (m[3] != 0 || m[7] != 0 || m[15] != 1) return false;
    const double det = m[0] * m[5] - m[4] * m[1];
    if (!(std::abs(det) > 1e-12)) return false;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (double nx : {-1.0, 1.0})
        for (double ny : {-1.0, 1.0}) {
            const double dx = nx - m[12], dy = ny - m[13];
            const double px = (m[5] * dx - m[4] * dy) / det, py = (m[0] * dy - m[1] * dx) / det;
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
        !std::isfinite(bottom))
        return false;
    x = left, y = top, width = right - left, height = bottom - top;
    return true;
}

// How many cells a layer stores: its grid's, or its chunks' together.
uint64_t storedCells(const TMXLayer& layer) {
    if (layer.chunks.empty()) return uint64_t(std::max(layer.width, 0)) * std::max(layer.height, 0);
    uint64_t cells = 0;
    for (const TMXChunk& chunk : layer.chunks)
        cells += uint64_t(std::max(chunk.width, 0)) * std::max(chunk.height, 0);
    return cells;
}

// Texture coordinates of a frame's corner (x, y in 0..1 of the picture drawn)
// under a gid's flips: the diagonal flip swaps the picture's axes first, then
// the horizontal and vertical flips mirror it.
void flippedTexCoord(const TexRect& r, uint32_t gid, float x, float y, float& u, float& v) {
    const bool d = gid & TMXGid::FlipDiagonal, fh = gid & TMXGid::FlipHorizontal,
               fv = gid & TMXGid::FlipVertical;
    const float x1 = fh ? 1 - x : x, y1 = fv ? 1 - y : y;
    const float s = d ? y1 : x1, t = d ? x1 : y1;
    u = r.u1 + (r.u2 - r.u1) * s;
    v = r.v1 + (r.v2 - r.v1) * t;
}

// Draws a frame stretched over the rectangle (left, top, w, h), flipped as
// the gid says: the diagonal flip swaps the picture's axes first, then the
// horizontal and vertical flips mirror it.
void drawStretchedTile(const CMultiImage& sheet, int frame, uint32_t gid, float left, float top,
                       float w, float h) {
    const TexRect* r = sheet.getFrameRect(frame);
    if (r == nullptr) return;
    CImage::flushBatch();
    auto texCoord = [&](float x, float y) {
        float u = 0, v = 0;
        flippedTexCoord(*r, gid, x, y, u, v);
        glTexCoord2f(u, v);
    };
    if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sheet.getTexture());
    glBegin(GL_QUADS);
    texCoord(0, 0);
    glVertex2f(left, top);
    texCoord(1, 0);
    glVertex2f(left + w, top);
    texCoord(1, 1);
    glVertex2f(left + w, top + h);
    texCoord(0, 1);
    glVertex2f(left, top + h);
    glEnd();
}

// The share of an alignment's point along a tile's width and height.
void alignmentShares(TMXObjectAlignment alignment, float& across, float& down) {
    switch (alignment) {
        case TMXObjectAlignment::TopLeft: across = 0, down = 0; return;
        case TMXObjectAlignment::Top: across = 0.5f, down = 0; return;
        case TMXObjectAlignment::TopRight: across = 1, down = 0; return;
        case TMXObjectAlignment::Left: across = 0, down = 0.5f; return;
        case TMXObjectAlignment::Center: across = 0.5f, down = 0.5f; return;
        case TMXObjectAlignment::Right: across = 1, down = 0.5f; return;
        case TMXObjectAlignment::Bottom: across = 0.5f, down = 1; return;
        case TMXObjectAlignment::BottomRight: across = 1, down = 1; return;
        case TMXObjectAlignment::BottomLeft:
        case TMXObjectAlignment::Unspecified: break;
    }
    across = 0, down = 1;
}

float channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255; }

// Sets the current colour to itself times (r, g, b, a) until destroyed.
class ColourScope {
public:
    ColourScope(float r, float g, float b, float a) {
        glGetFloatv(GL_CURRENT_COLOR, saved_);
        glColor4f(saved_[0] * r, saved_[1] * g, saved_[2] * b, saved_[3] * a);
    }
    ~ColourScope() { glColor4fv(saved_); }
    ColourScope(const ColourScope&) = delete;
    ColourScope& operator=(const ColourScope&) = delete;

private:
    GLfloat saved_[4];
};

// Whether an untextured quad of that alpha writes its colour unchanged, as a
// clear does: nothing but blending (the usual kind, with an opaque colour)
// may act on its fragments, and it must not be culled.
bool fillsAsPlainWrite(GLfloat alpha) {
    for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_LIGHTING, GL_FOG,
                        GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE})
        if (glIsEnabled(test)) return false;
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    if (modes[0] != GL_FILL || modes[1] != GL_FILL) return false;
    if (!glIsEnabled(GL_BLEND)) return true;
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    return alpha == 1 && source == GL_SRC_ALPHA && destination == GL_ONE_MINUS_SRC_ALPHA;
}

// The first pixel whose centre lies at or right of an edge at window
// coordinate `edge`; false when a centre lies too near the edge to be sure
// which side the rasteriser puts it on.
bool firstPixelFrom(double edge, int& pixel) {
    const double centre = edge - 0.5;
    if (!(std::abs(centre - std::round(centre)) > 1e-3)) return false;
    pixel = clampToInt(std::ceil(centre));
    return true;
}

// Clears the pixels a quad over the rectangle of map pixels would cover,
// with that colour; false, having done nothing, when the current matrices
// do not map the rectangle onto the window as an upright rectangle whose
// pixels are certain.
bool clearPictureRect(const TMXPixelRect& r, const GLfloat colour[4]) {
    double m[16];
    currentTransform(m);
    // Upright and flat: x and y scale and move apart, depth is a constant
    // inside the clip volume, w stays 1.
    if (m[1] != 0 || m[4] != 0 || m[2] != 0 || m[6] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1 ||
        !(std::abs(m[14]) <= 1))
        return false;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto window = [&](double p, int axis) {
        const double ndc = m[axis * 5] * p + m[12 + axis];
        return viewport[axis] + (ndc + 1) / 2 * viewport[axis + 2];
    };
    const double x0 = window(r.x, 0), x1 = window(double(r.x) + r.width, 0);
    const double y0 = window(r.y, 1), y1 = window(double(r.y) + r.height, 1);
    int box[4];  // left, bottom, right, top (exclusive)
    if (!firstPixelFrom(std::min(x0, x1), box[0]) || !firstPixelFrom(std::max(x0, x1), box[2]) ||
        !firstPixelFrom(std::min(y0, y1), box[1]) || !firstPixelFrom(std::max(y0, y1), box[3]))
        return false;
    // Nothing outside the viewport is drawn, nor outside a scissor box.
    box[0] = std::max(box[0], viewport[0]), box[1] = std::max(box[1], viewport[1]);
    box[2] = std::min(box[2], viewport[0] + viewport[2]);
    box[3] = std::min(box[3], viewport[1] + viewport[3]);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissor[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    if (scissored) {
        box[0] = std::max(box[0], scissor[0]), box[1] = std::max(box[1], scissor[1]);
        box[2] = std::min(box[2], scissor[0] + scissor[2]);
        box[3] = std::min(box[3], scissor[1] + scissor[3]);
    }
    if (box[0] >= box[2] || box[1] >= box[3]) return true;
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    if (!scissored) glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2] - box[0], box[3] - box[1]);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    return true;
}

}  // namespace

// The state of one tile's animation: the frame it shows, and the time spent
// on it that has not yet moved it on.
struct TMXRenderer::Animation {
    size_t frame = 0;
    int64_t unused = 0;
};

// What draws one tileset: a sheet cut into its tiles, or one sheet per tile
// of a collection; both by the tile's place in TMXTileset::tiles where the
// tile has data of its own.
struct TMXRenderer::Art {
    CMultiImage* sheet = nullptr;
    std::unique_ptr<CMultiImage> ownSheet;  // every tileset's but the first
    int frames = 0;
    std::vector<std::unique_ptr<CMultiImage>> tileSheets;
    std::vector<Animation> animations;
};

// A layer's look composed with its groups': offsets add, opacities and tint
// colours multiply, and a hidden group hides everything in it.
struct TMXRenderer::Look {
    double offsetX = 0, offsetY = 0;
    double parallaxX = 1, parallaxY = 1;
    float r = 1, g = 1, b = 1, a = 1;
    bool visible = true;

    Look then(const TMXLayer& layer) const {
        Look look = *this;
        look.offsetX += layer.offsetX;
        look.offsetY += layer.offsetY;
        look.parallaxX *= layer.parallaxX;
        look.parallaxY *= layer.parallaxY;
        look.a *= static_cast<float>(layer.opacity);
        // The editor multiplies by the tint with its alpha applied to its
        // colour too: a half-transparent white tint halves the colour and
        // the opacity alike.
        if (layer.tintColor) {
            const float alpha = channel(*layer.tintColor, 24);
            look.r *= channel(*layer.tintColor, 16) * alpha;
            look.g *= channel(*layer.tintColor, 8) * alpha;
            look.b *= channel(*layer.tintColor, 0) * alpha;
            look.a *= alpha;
        }
        look.visible = visible && layer.visible;
        return look;
    }
};

// A rectangle of map pixels that is looked at.
struct TMXRenderer::View {
    double x = 0, y = 0, width = 0, height = 0;
};

// One tile as a textured quad: its corners top-left, top-right,
// bottom-right, bottom-left.
struct TMXRenderer::Quad {
    GLuint texture = 0;
    float x[4], y[4], u[4], v[4];
};

// A block of a tile layer's cells as vertex arrays, its tiles in drawing
// order; each run of tiles sharing a texture is one draw call. Animated
// tiles are remembered with the tile they show, to be redone when it changes.
struct TMXRenderer::Block {
    struct Run {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    struct Animated {
        size_t vertex;
        int col, row;
        uint32_t gid;
        int shown;
    };
    std::vector<GLfloat> positions;  // x, y per vertex
    std::vector<GLfloat> texCoords;  // u, v per vertex
    std::vector<Run> runs;
    std::vector<Animated> animated;
    uint64_t lastDrawn = 0;
};

// The blocks compiled so far, by layer and block, and the view count that
// tells which were drawn lately.
struct TMXRenderer::BlockCache {
    std::map<std::pair<const TMXLayer*, std::pair<int64_t, int64_t>>, Block> blocks;
    uint64_t views = 0;
    // Layers with a tile reaching into a neighbouring column: blocks drawn
    // one after the other could put it under a tile it covers, so these are
    // drawn tile by tile.
    std::set<const TMXLayer*> tileByTile;
    // The non-empty cells, in the geometry's order, of chunked layers whose
    // box of cells holds more cells than their chunks: found once, since
    // finding them sorts every cell of the layer.
    struct Cell {
        int col, row;
        uint32_t gid;
    };
    std::map<const TMXLayer*, std::vector<Cell>> drawOrder;
};

// The picture a gid shows now: its sheet and frame, its size, its tileset.
struct TMXRenderer::TileImage {
    CMultiImage* sheet = nullptr;
    int frame = 0;
    int width = 0, height = 0;
    const TMXTileset* tileset = nullptr;
};

// Where a tile object's picture goes: the point it turns about and its
// rectangle from there.
struct TMXRenderer::ObjectPlace {
    TileImage image;
    double x = 0, y = 0;
    float left = 0, top = 0, w = 0, h = 0;
};

TMXRenderer::TMXRenderer(std::unique_ptr<CMultiImage> firstSheet)
    : m_FirstSheet(std::move(firstSheet)), m_Blocks(new BlockCache()) {}

TMXRenderer::~TMXRenderer() {}

TMXRenderer::Art& TMXRenderer::artFor(size_t index) {
    if (m_Art.size() <= index) m_Art.resize(index + 1);
    return m_Art[index];
}

bool TMXRenderer::loadTilesetImage(const TMXTileset& tileset, size_t index) {
    Art& art = artFor(index);
    if (index == 0) {
        art.sheet = m_FirstSheet.get();
    } else {
        art.ownSheet.reset(new CMultiImage());
        art.sheet = art.ownSheet.get();
    }
    const int rows = tileset.columns > 0 ? tileset.tileCount / tileset.columns : 0;
    const bool loaded = loadSheet(*art.sheet, tileset.image, tileset.tileWidth, tileset.tileHeight,
                                  tileset.spacing, tileset.margin, tileset.columns, rows);
    art.frames = loaded ? art.sheet->getFrameCount() : 0;
    return loaded || tileset.tileCount == 0;
}

bool TMXRenderer::loadImages(const TMXMap& map, std::string& problem) {
    auto refuse = [&problem](const std::string& why) {
        problem = why;
        quimbara::log(quimbara::LogLevel::Warning, "Warning: " + why);
        return false;
    };
    for (size_t i = 0; i < map.tilesets.size(); ++i) {
        const TMXTileset& tileset = map.tilesets[i];
        if (!tileset.isCollection()) continue;
        Art& art = artFor(i);
        for (const TMXTile& tile : tileset.tiles) {
            art.tileSheets.emplace_back();
            if (tile.image.empty()) continue;
            std::unique_ptr<CMultiImage> sheet(new CMultiImage());
            if (!loadSheet(*sheet, tile.image, tile.image.width, tile.image.height, 0, 0, 1, 1))
                return refuse("tile image " + tile.image.path + " cannot be loaded; map refused");
            art.tileSheets.back() = std::move(sheet);
        }
    }
    std::vector<const TMXLayer*> pending;
    for (const TMXLayer& layer : map.layers) pending.push_back(&layer);
    // Depth first, in document order: a stack of the layers still to visit.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const TMXLayer* layer = pending.back();
        pending.pop_back();
        for (auto child = layer->layers.rbegin(); child != layer->layers.rend(); ++child)
            pending.push_back(&*child);
        if (layer->type != TMXLayerType::Image || layer->image.empty()) continue;
        std::unique_ptr<CImage> image(new CImage());
        if (layer->image.trans) image->setColorKey(*layer->image.trans);
        if (!image->loadImage(layer->image.path.c_str()))
            return refuse("image layer image " + layer->image.path +
                          " cannot be loaded; map refused");
        m_LayerImages.push_back(std::move(image));
        m_ImageLayers.push_back(layer);
    }
    return true;
}

void TMXRenderer::prepare(const TMXMap& map) {
    m_Map = &map;
    m_Geometry.reset(new TMXGeometry(map));
    m_PixelBounds = m_Geometry->pixelBounds();
    if (!map.tilesets.empty()) artFor(map.tilesets.size() - 1);
    for (size_t i = 0; i < map.tilesets.size(); ++i)
        m_Art[i].animations.assign(map.tilesets[i].tiles.size(), Animation());
    measureReach(map);
    m_Blocks->blocks.clear();
    m_Blocks->tileByTile.clear();
    m_Blocks->drawOrder.clear();
}

// How far the tiles of the map's tilesets reach beyond their cells, and
// whether any is an animated collection tile (whose texture changes with its
// frame, which compiled blocks do not follow).
void TMXRenderer::measureReach(const TMXMap& map) {
    m_ReachLeft = m_ReachUp = m_ReachRight = m_ReachDown = 0;
    m_TilesFitColumns = true;
    for (const TMXTileset& tileset : map.tilesets) {
        int widest = tileset.tileWidth, tallest = tileset.tileHeight;
        for (const TMXTile& tile : tileset.tiles) {
            if (!tileset.isCollection()) continue;
            widest = std::max(widest, tile.image.width);
            tallest = std::max(tallest, tile.image.height);
            if (!tile.animation.empty()) m_TilesFitColumns = false;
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

void TMXRenderer::release() {
    m_Blocks->blocks.clear();
    m_Blocks->drawOrder.clear();
    m_Art.clear();
    m_LayerImages.clear();
    m_ImageLayers.clear();
    m_FirstSheet.reset();
}

// ---------------------------------------------------------------------------
// Animations

// Moves each animation on as the editor does: a frame is left once more than
// its duration has passed on it, and a frame of no duration is never left.
void TMXRenderer::advanceAnimations(int elapsedMs) {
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
int TMXRenderer::currentFrameTile(size_t tileset, const TMXTile& tile) const {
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

// ---------------------------------------------------------------------------
// Finding a gid's picture

// The map's tileset of a tile number, and its place among the map's tilesets.
const TMXTileset* TMXRenderer::tilesetFor(uint32_t number, size_t& index) const {
    const TMXTileset* tileset = m_Map->tilesetFor(number);
    if (tileset != nullptr) index = static_cast<size_t>(tileset - m_Map->tilesets.data());
    return tileset;
}

// False for gid 0, a gid beyond its tileset's tiles, or a collection tile
// without a picture: nothing to draw.
bool TMXRenderer::tileImage(uint32_t gid, TileImage& image) const {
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
    if (!tileset->isCollection()) {
        if (art.sheet == nullptr || id < 0 || id >= art.frames) return false;
        image.sheet = art.sheet;
        image.frame = id;
        image.width = tileset->tileWidth;
        image.height = tileset->tileHeight;
        return true;
    }
    if (data == nullptr) return false;
    const size_t place = static_cast<size_t>(data - tileset->tiles.data());
    if (place >= art.tileSheets.size() || !art.tileSheets[place]) return false;
    image.sheet = art.tileSheets[place].get();
    image.frame = 0;
    image.width = data->image.width;
    image.height = data->image.height;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

// A sprite batch the caller has open is flushed first, and again before each
// drawing of the renderer's own (tile objects, compiled blocks, the
// background), so that everything lands in the order it was drawn.
void TMXRenderer::drawAll() {
    CImage::flushBatch();
    if (m_Map != nullptr) drawLayerTree(m_Map->layers, Look(), nullptr);
}

void TMXRenderer::drawView(double x, double y, double width, double height) {
    drawViewLayers(0, INT_MAX, x, y, width, height);
}

void TMXRenderer::drawViewLayers(int first, int last, double x, double y, double width,
                                 double height) {
    if (m_Map == nullptr || !(width > 0) || !(height > 0)) return;
    const int count = static_cast<int>(std::min<size_t>(m_Map->layers.size(), INT_MAX));
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    if (first > last) return;
    CImage::flushBatch();
    const View view{x, y, width, height};
    ++m_Blocks->views;
    const TMXLayer* layers = m_Map->layers.data();
    drawLayerTree(layers + first, layers + last + 1, Look(), &view);
    letGoOfOldBlocks();
}

// Blocks out of sight are let go once there are too many, those drawn
// longest ago first, so that a frame drawn in several calls (layers below
// and above a game's sprites) keeps the blocks of each.
void TMXRenderer::letGoOfOldBlocks() {
    auto& blocks = m_Blocks->blocks;
    if (blocks.size() <= kMaxKeptBlocks) return;
    std::vector<decltype(blocks.begin())> old;
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        if (it->second.lastDrawn != m_Blocks->views) old.push_back(it);
    const size_t excess = std::min(old.size(), blocks.size() - kMaxKeptBlocks);
    std::nth_element(old.begin(), old.begin() + excess, old.end(),
                     [](auto a, auto b) { return a->second.lastDrawn < b->second.lastDrawn; });
    for (size_t i = 0; i < excess; ++i) blocks.erase(old[i]);
}

void TMXRenderer::drawLayerTree(const std::vector<TMXLayer>& layers, const Look& parent,
                                const View* view) {
    drawLayerTree(layers.data(), layers.data() + layers.size(), parent, view);
}

void TMXRenderer::drawLayerTree(const TMXLayer* begin, const TMXLayer* end, const Look& parent,
                                const View* view) {
    for (const TMXLayer* layer = begin; layer != end; ++layer) {
        const Look look = parent.then(*layer);
        if (!look.visible) continue;
        if (layer->type == TMXLayerType::Group)
            drawLayerTree(layer->layers, look, view);
        else
            drawLayerWithLook(*layer, look, view);
    }
}

void TMXRenderer::drawTileLayer(const TMXLayer& layer) {
    CImage::flushBatch();
    if (m_Map != nullptr) drawLayerWithLook(layer, lookOf(layer), nullptr);
}

// The look of a layer through the groups that hold it, found from the top.
TMXRenderer::Look TMXRenderer::lookOf(const TMXLayer& wanted) const {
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

// A layer is drawn moved by its offset and, for a view, by its parallax: a
// factor f shifts it by (1 - f) times the view centre's distance from the
// parallax origin, so that a factor of 0 stays with the view.
void TMXRenderer::drawLayerWithLook(const TMXLayer& layer, const Look& look, const View* view) {
    double moveX = look.offsetX, moveY = look.offsetY;
    View local;
    if (view != nullptr) {
        moveX += (1 - look.parallaxX) * (view->x + view->width / 2 - m_Map->parallaxOriginX);
        moveY += (1 - look.parallaxY) * (view->y + view->height / 2 - m_Map->parallaxOriginY);
        local = {view->x - moveX, view->y - moveY, view->width, view->height};
    }
    const ColourScope colour(look.r, look.g, look.b, look.a);
    const bool moved = moveX != 0 || moveY != 0;
    if (moved) {
        glPushMatrix();
        glTranslated(moveX, moveY, 0);
    }
    const View* seen = view != nullptr ? &local : nullptr;
    switch (layer.type) {
        case TMXLayerType::Tiles:
            if (seen != nullptr && compilable() && m_Blocks->tileByTile.count(&layer) == 0)
                drawBlocks(layer, *seen);
            else
                drawCells(layer, seen);
            break;
        case TMXLayerType::Objects: drawObjects(layer, seen); break;
        case TMXLayerType::Image: drawImageLayer(layer, look, seen); break;
        case TMXLayerType::Group: break;
    }
    if (moved) glPopMatrix();
}

// Each tile stands with its bottom-left corner on its cell's anchor, shifted
// by its tileset's tile offset. The cells are walked in the geometry's order
// over the layer's box of cells, or the part of it a view may see, so that
// the cost follows the view. A chunked layer whose box holds more cells
// than its chunks (chunks far apart) walks its own cells instead, sorted
// once.
void TMXRenderer::drawCells(const TMXLayer& layer, const View* view) {
    int64_t col0 = layer.x, row0 = layer.y;
    int64_t col1 = int64_t(layer.x) + layer.width - 1, row1 = int64_t(layer.y) + layer.height - 1;
    if (view != nullptr) {
        int c0, r0, c1, r1;
        cellRange(*view, c0, r0, c1, r1);
        col0 = std::max<int64_t>(col0, c0), row0 = std::max<int64_t>(row0, r0);
        col1 = std::min<int64_t>(col1, c1), row1 = std::min<int64_t>(row1, r1);
    }
    if (col0 > col1 || row0 > row1) return;
    const auto drawSeen = [this, view](int col, int row, uint32_t gid) {
        if (gid == 0) return;
        double x = 0, y = 0;
        m_Geometry->cellAnchor(col, row, x, y);
        if (view == nullptr || reachesInto(x, y, *view)) drawTile(x, y, gid);
    };
    if (uint64_t(col1 - col0 + 1) * uint64_t(row1 - row0 + 1) <= storedCells(layer)) {
        const BoxCells cells(layer, col0, row0, col1, row1);
        m_Geometry->forEachCellIn(
            int(col0), int(row0), int(col1), int(row1),
            [&](int col, int row) { drawSeen(col, row, cells.gidAt(col, row)); });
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
    for (const BlockCache::Cell& cell : found->second) drawSeen(cell.col, cell.row, cell.gid);
}

// Whether the tile of a cell anchored at (x, y), however far tiles reach out
// of their cells, may show in a view.
bool TMXRenderer::reachesInto(double x, double y, const View& view) const {
    return x - m_ReachLeft <= view.x + view.width &&
           x + m_Map->tileWidth + m_ReachRight >= view.x &&
           y - m_Map->tileHeight - m_ReachUp <= view.y + view.height && y + m_ReachDown >= view.y;
}

// A cell's tile, on the cell's anchor (x, y).
void TMXRenderer::drawTile(double x, double y, uint32_t gid) {
    TileImage image;
    if (!tileImage(gid, image)) return;
    drawSheetTile(*image.sheet, image.frame, image.width, image.height, gid,
                  static_cast<float>(x + image.tileset->offsetX),
                  static_cast<float>(y + image.tileset->offsetY),
                  m_Map->orientation == TMXOrientation::Hexagonal);
}

// A box of cells holding every cell whose tile may reach into a view. An
// orthogonal map's is exact. Elsewhere the cells whose anchors could show a
// tile in the view are boxed by the cells under the corners of the
// rectangle those anchors lie in, grown by kCellSlack cells on each side: an
// anchor sits on a neighbouring cell's ground, and the staggered grids' cell
// edges are not straight lines. Grids with tiles too small to pick from give
// every cell.
void TMXRenderer::cellRange(const View& view, int& col0, int& row0, int& col1, int& row1) const {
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

// Blocks are compiled only for orthogonal maps whose first sheet draws as
// loaded: a caller's scale, rotation, mirror or texture offsets on it apply
// tile by tile.
bool TMXRenderer::compilable() const {
    if (m_Map->orientation != TMXOrientation::Orthogonal || !m_TilesFitColumns) return false;
    CMultiImage* sheet = m_FirstSheet.get();
    return sheet == nullptr ||
           (sheet->getScale() == 1 && sheet->getRotation() == 0 && sheet->isMirror() == 0 &&
            sheet->getXTexOffset() == 0 && sheet->getYTexOffset() == 0);
}

// The blocks a view may see, in the render order's order of rows and
// columns, each compiled the first time it is seen.
void TMXRenderer::drawBlocks(const TMXLayer& layer, const View& view) {
    int col0, row0, col1, row1;
    cellRange(view, col0, row0, col1, row1);
    if (layer.chunks.empty()) {
        col0 = std::max(col0, layer.x), row0 = std::max(row0, layer.y);
        col1 = std::min(col1, layer.x + layer.width - 1);
        row1 = std::min(row1, layer.y + layer.height - 1);
    }
    if (col0 > col1 || row0 > row1) return;
    const int64_t bx0 = floorDiv(col0, kBlockSide), bx1 = floorDiv(col1, kBlockSide);
    const int64_t by0 = floorDiv(row0, kBlockSide), by1 = floorDiv(row1, kBlockSide);
    // A view needing more blocks than are kept would compile them all at
    // once: it is drawn tile by tile instead, so that memory stays bounded.
    if (uint64_t(bx1 - bx0 + 1) * uint64_t(by1 - by0 + 1) > kMaxKeptBlocks) {
        drawCells(layer, &view);
        return;
    }
    const bool up = m_Map->renderOrder == TMXRenderOrder::RightUp ||
                    m_Map->renderOrder == TMXRenderOrder::LeftUp;
    const bool left = m_Map->renderOrder == TMXRenderOrder::LeftDown ||
                      m_Map->renderOrder == TMXRenderOrder::LeftUp;
    // Every block the view needs is compiled before any is drawn: a block
    // that turns the layer to tile-by-tile drawing must not leave the view
    // half drawn twice.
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
                if (m_Blocks->tileByTile.count(&layer) != 0) {
                    drawCells(layer, &view);
                    return;
                }
                found = m_Blocks->blocks.emplace(key, std::move(block)).first;
            }
            seen.push_back(&found->second);
        }
    }
    CImage::flushBatch();
    if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (Block* block : seen) {
        block->lastDrawn = m_Blocks->views;
        refreshAnimatedQuads(*block);
        if (block->runs.empty()) continue;
        glVertexPointer(2, GL_FLOAT, 0, block->positions.data());
        glTexCoordPointer(2, GL_FLOAT, 0, block->texCoords.data());
        for (const Block::Run& run : block->runs) {
            glBindTexture(GL_TEXTURE_2D, run.texture);
            glDrawArrays(GL_QUADS, run.first, run.count);
        }
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// The cells of one block, rows in the render order's direction, as quads.
void TMXRenderer::compileBlock(const TMXLayer& layer, int blockX, int blockY, Block& block) {
    const int64_t col0 = int64_t(blockX) * kBlockSide, row0 = int64_t(blockY) * kBlockSide;
    const BoxCells cells(layer, col0, row0, col0 + kBlockSide - 1, row0 + kBlockSide - 1);
    const bool up = m_Map->renderOrder == TMXRenderOrder::RightUp ||
                    m_Map->renderOrder == TMXRenderOrder::LeftUp;
    const bool left = m_Map->renderOrder == TMXRenderOrder::LeftDown ||
                      m_Map->renderOrder == TMXRenderOrder::LeftUp;
    const double cellW = m_Map->tileWidth;
    for (int i = 0; i < kBlockSide; ++i) {
        const int row = static_cast<int>(row0 + (up ? kBlockSide - 1 - i : i));
        for (int j = 0; j < kBlockSide; ++j) {
            const int col = static_cast<int>(col0 + (left ? kBlockSide - 1 - j : j));
            const uint32_t gid = cells.gidAt(col, row);
            Quad quad;
            if (gid == 0 || !quadFor(gid, col, row, quad)) continue;
            const double cellLeft = col * cellW;
            if (*std::min_element(quad.x, quad.x + 4) < cellLeft ||
                *std::max_element(quad.x, quad.x + 4) > cellLeft + cellW) {
                m_Blocks->tileByTile.insert(&layer);
                return;
            }
            const size_t vertex = block.positions.size() / 2;
            for (int k = 0; k < 4; ++k) {
                block.positions.push_back(quad.x[k]);
                block.positions.push_back(quad.y[k]);
                block.texCoords.push_back(quad.u[k]);
                block.texCoords.push_back(quad.v[k]);
            }
            if (!block.runs.empty() && block.runs.back().texture == quad.texture)
                block.runs.back().count += 4;
            else
                block.runs.push_back({quad.texture, static_cast<GLint>(vertex), 4});
            const int shown = shownTile(gid);
            if (shown >= 0) block.animated.push_back({vertex, col, row, gid, shown});
        }
    }
}

// A cell's tile as a quad, as drawSheetTile places it for a sheet that draws
// as loaded: a tile flipped on its side has its footprint turned too.
bool TMXRenderer::quadFor(uint32_t gid, int col, int row, Quad& quad) const {
    TileImage image;
    if (!tileImage(gid, image)) return false;
    const TexRect* rect = image.sheet->getFrameRect(image.frame);
    if (rect == nullptr) return false;
    double x = 0, y = 0;
    m_Geometry->cellAnchor(col, row, x, y);
    const bool swapped = (gid & TMXGid::FlipDiagonal) != 0;
    const float w = static_cast<float>(swapped ? image.height : image.width);
    const float h = static_cast<float>(swapped ? image.width : image.height);
    const float left = static_cast<float>(x + image.tileset->offsetX);
    const float bottom = static_cast<float>(y + image.tileset->offsetY);
    static const float kCornerX[4] = {0, 1, 1, 0}, kCornerY[4] = {0, 0, 1, 1};
    quad.texture = image.sheet->getTexture();
    for (int k = 0; k < 4; ++k) {
        quad.x[k] = left + kCornerX[k] * w;
        quad.y[k] = bottom - h + kCornerY[k] * h;
        flippedTexCoord(*rect, gid, kCornerX[k], kCornerY[k], quad.u[k], quad.v[k]);
    }
    return true;
}

// Animated tiles whose frame moved on get the new frame's texture
// coordinates; nothing else of the block is redone.
void TMXRenderer::refreshAnimatedQuads(Block& block) {
    for (Block::Animated& tile : block.animated) {
        const int shown = shownTile(tile.gid);
        if (shown == tile.shown) continue;
        Quad quad;
        if (!quadFor(tile.gid, tile.col, tile.row, quad)) continue;
        tile.shown = shown;
        for (int k = 0; k < 4; ++k) {
            block.texCoords[(tile.vertex + size_t(k)) * 2] = quad.u[k];
            block.texCoords[(tile.vertex + size_t(k)) * 2 + 1] = quad.v[k];
        }
    }
}

// The tile an animated gid shows now; -1 for a gid that is not animated.
int TMXRenderer::shownTile(uint32_t gid) const {
    const uint32_t number = TMXGid::number(gid);
    size_t index = 0;
    const TMXTileset* tileset = number != 0 ? tilesetFor(number, index) : nullptr;
    if (tileset == nullptr || index >= m_Art.size()) return -1;
    const TMXTile* data = tileset->tile(static_cast<int>(number - uint32_t(tileset->firstGid)));
    if (data == nullptr || data->animation.empty()) return -1;
    return currentFrameTile(index, *data);
}

// Tile objects only: shapes and text are a game's data, not pictures. Groups
// drawn top-down put the objects further down on top; others are drawn as
// listed. For a view, only those whose picture may reach into it.
void TMXRenderer::drawObjects(const TMXLayer& layer, const View* view) {
    struct Placed {
        const TMXObject* object;
        ObjectPlace place;
    };
    std::vector<Placed> order;
    for (const TMXObject& object : layer.objects) {
        if (object.gid == 0 || !object.visible) continue;
        Placed placed{&object, ObjectPlace()};
        if (placeObject(object, placed.place) &&
            (view == nullptr || reachesInto(object, placed.place, *view)))
            order.push_back(placed);
    }
    if (!layer.indexDrawOrder)
        std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) {
            return a.object->y < b.object->y;
        });
    for (const Placed& placed : order) drawObject(*placed.object, placed.place);
}

// A tile object's picture is stretched to the object's size, placed by the
// tileset's object alignment about the object's position (the bottom-left
// corner unless it says otherwise; the bottom centre on isometric maps), and
// turned about that position by the object's rotation.
bool TMXRenderer::placeObject(const TMXObject& object, ObjectPlace& place) const {
    TileImage& image = place.image;
    if (!tileImage(object.gid, image) || image.width <= 0 || image.height <= 0) return false;
    place.w = object.width > 0 ? static_cast<float>(object.width) : image.width;
    place.h = object.height > 0 ? static_cast<float>(object.height) : image.height;
    TMXObjectAlignment alignment = image.tileset->objectAlignment;
    if (alignment == TMXObjectAlignment::Unspecified &&
        m_Map->orientation == TMXOrientation::Isometric)
        alignment = TMXObjectAlignment::Bottom;
    float across = 0, down = 0;
    alignmentShares(alignment, across, down);
    m_Geometry->objectToScreen(object.x, object.y, place.x, place.y);
    place.left = -across * place.w + image.tileset->offsetX * (place.w / image.width);
    place.top = -down * place.h + image.tileset->offsetY * (place.h / image.height);
    return true;
}

// Whether a tile object's picture may show in a view: its rectangle, or,
// when the object or its tile is turned, the circle about the object's
// position that holds the rectangle turned about its centre and then about
// the position.
bool TMXRenderer::reachesInto(const TMXObject& object, const ObjectPlace& place,
                              const View& view) const {
    double x0 = place.x + place.left, x1 = x0 + place.w;
    double y0 = place.y + place.top, y1 = y0 + place.h;
    const bool turned = object.rotation != 0 ||
                        (object.gid & (TMXGid::FlipDiagonal | TMXGid::RotateHexagonal120)) != 0;
    if (turned) {
        const double radius = std::hypot(place.left + place.w / 2.0, place.top + place.h / 2.0) +
                              std::hypot(place.w, place.h) / 2;
        x0 = place.x - radius, x1 = place.x + radius;
        y0 = place.y - radius, y1 = place.y + radius;
    }
    return x0 <= view.x + view.width && x1 >= view.x && y0 <= view.y + view.height && y1 >= view.y;
}

void TMXRenderer::drawObject(const TMXObject& object, const ObjectPlace& place) {
    glPushMatrix();
    glTranslated(place.x, place.y, 0);
    if (object.rotation != 0) glRotated(object.rotation, 0, 0, 1);
    drawStretchedTile(*place.image.sheet, place.image.frame, object.gid, place.left, place.top,
                      place.w, place.h);
    glPopMatrix();
}

// The picture at the layer's offset; repeated, it covers the map's picture
// along the repeated axes, from copies lined up with the unrepeated one. Of
// those, only the copies that reach into the view, if any, and into the
// window are drawn: a small picture repeated over a huge map would
// otherwise be drawn millions of times where nobody sees it.
void TMXRenderer::drawImageLayer(const TMXLayer& layer, const Look& look, const View* view) {
    auto found = std::find(m_ImageLayers.begin(), m_ImageLayers.end(), &layer);
    if (found == m_ImageLayers.end()) return;
    CImage& image = *m_LayerImages[size_t(found - m_ImageLayers.begin())];
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0) return;
    const TMXPixelRect bounds = pixelBounds();
    // The picture's rectangle in the layer's own coordinates.
    const double left = bounds.x - look.offsetX, top = bounds.y - look.offsetY;
    // The copies along one axis: those covering the picture when repeated,
    // else the one; of those, the ones reaching into the view.
    auto span = [](bool repeat, double from, int length, int step, int64_t& first, int64_t& last) {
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
    span(layer.repeatX, left, bounds.width, w, firstX, lastX);
    span(layer.repeatY, top, bounds.height, h, firstY, lastY);
    if (view != nullptr) {
        seen(view->x, view->width, w, firstX, lastX);
        seen(view->y, view->height, h, firstY, lastY);
    }
    double x = 0, y = 0, width = 0, height = 0;
    if (windowRect(x, y, width, height)) {
        seen(x, width, w, firstX, lastX);
        seen(y, height, h, firstY, lastY);
    }
    for (int64_t j = firstY; j <= lastY; ++j)
        for (int64_t i = firstX; i <= lastX; ++i) {
            image.setPosition(static_cast<float>(i * w), static_cast<float>(j * h));
            image.draw();
        }
}

void TMXRenderer::drawBackground() {
    if (m_Map == nullptr || !m_Map->backgroundColor) return;
    CImage::flushBatch();
    const uint32_t colour = *m_Map->backgroundColor;
    const TMXPixelRect r = pixelBounds();
    GLfloat fill[4];
    glGetFloatv(GL_CURRENT_COLOR, fill);
    fill[0] *= channel(colour, 16), fill[1] *= channel(colour, 8), fill[2] *= channel(colour, 0);
    fill[3] *= channel(colour, 24);
    // A clear of the pixels the quad would cover costs almost nothing where
    // the blended quad costs a whole fill; it is taken whenever it writes
    // the very same pixels.
    if (fillsAsPlainWrite(fill[3]) && clearPictureRect(r, fill)) return;
    const bool textured = glIsEnabled(GL_TEXTURE_2D);
    if (textured) glDisable(GL_TEXTURE_2D);
    {
        const ColourScope scope(channel(colour, 16), channel(colour, 8), channel(colour, 0),
                                channel(colour, 24));
        glBegin(GL_QUADS);
        glVertex2i(r.x, r.y);
        glVertex2i(r.x + r.width, r.y);
        glVertex2i(r.x + r.width, r.y + r.height);
        glVertex2i(r.x, r.y + r.height);
        glEnd();
    }
    if (textured) glEnable(GL_TEXTURE_2D);
}
