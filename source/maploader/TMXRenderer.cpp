#include "TMXRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <iostream>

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
                   float bottom) {
    const Turn turn = turnFor(gid);
    if (turn.quarterTurns == 0 && !turn.mirror) {
        sheet.setPosition(left, bottom - height);
        sheet.drawFrame(frame);
        return;
    }

    // A swap of x and y turns the tile's footprint on its side.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const bool swapped = (gid & TMXGid::FlipDiagonal) != 0;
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

// Draws a frame stretched over the rectangle (left, top, w, h), flipped as
// the gid says: the diagonal flip swaps the picture's axes first, then the
// horizontal and vertical flips mirror it.
void drawStretchedTile(const CMultiImage& sheet, int frame, uint32_t gid, float left, float top,
                       float w, float h) {
    const TexRect* r = sheet.getFrameRect(frame);
    if (r == nullptr) return;
    const bool d = gid & TMXGid::FlipDiagonal, fh = gid & TMXGid::FlipHorizontal,
               fv = gid & TMXGid::FlipVertical;
    auto texCoord = [&](float x, float y) {
        const float x1 = fh ? 1 - x : x, y1 = fv ? 1 - y : y;
        const float u = d ? y1 : x1, v = d ? x1 : y1;
        glTexCoord2f(r->u1 + (r->u2 - r->u1) * u, r->v1 + (r->v2 - r->v1) * v);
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
    float r = 1, g = 1, b = 1, a = 1;
    bool visible = true;

    Look then(const TMXLayer& layer) const {
        Look look = *this;
        look.offsetX += layer.offsetX;
        look.offsetY += layer.offsetY;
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

// The picture a gid shows now: its sheet and frame, its size, its tileset.
struct TMXRenderer::TileImage {
    CMultiImage* sheet = nullptr;
    int frame = 0;
    int width = 0, height = 0;
    const TMXTileset* tileset = nullptr;
};

TMXRenderer::TMXRenderer(std::unique_ptr<CMultiImage> firstSheet)
    : m_FirstSheet(std::move(firstSheet)) {}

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
    const bool loaded = loadSheet(*art.sheet, tileset.image, tileset.tileWidth,
                                  tileset.tileHeight, tileset.spacing, tileset.margin,
                                  tileset.columns, rows);
    art.frames = loaded ? art.sheet->getFrameCount() : 0;
    return loaded || tileset.tileCount == 0;
}

bool TMXRenderer::loadImages(const TMXMap& map) {
    for (size_t i = 0; i < map.tilesets.size(); ++i) {
        const TMXTileset& tileset = map.tilesets[i];
        if (!tileset.isCollection()) continue;
        Art& art = artFor(i);
        for (const TMXTile& tile : tileset.tiles) {
            art.tileSheets.emplace_back();
            if (tile.image.empty()) continue;
            std::unique_ptr<CMultiImage> sheet(new CMultiImage());
            if (!loadSheet(*sheet, tile.image, tile.image.width, tile.image.height, 0, 0, 1, 1)) {
                std::cout << "Warning: tile image " << tile.image.path
                          << " cannot be loaded; map refused" << std::endl;
                return false;
            }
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
        if (!image->loadImage(layer->image.path.c_str())) {
            std::cout << "Warning: image layer image " << layer->image.path
                      << " cannot be loaded; map refused" << std::endl;
            return false;
        }
        m_LayerImages.push_back(std::move(image));
        m_ImageLayers.push_back(layer);
    }
    return true;
}

void TMXRenderer::prepare(const TMXMap& map) {
    m_Map = &map;
    m_Geometry.reset(new TMXGeometry(map));
    if (!map.tilesets.empty()) artFor(map.tilesets.size() - 1);
    m_ByFirstGid.clear();
    for (size_t i = 0; i < map.tilesets.size(); ++i) {
        m_ByFirstGid.push_back(i);
        m_Art[i].animations.assign(map.tilesets[i].tiles.size(), Animation());
    }
    std::stable_sort(m_ByFirstGid.begin(), m_ByFirstGid.end(), [&map](size_t a, size_t b) {
        return map.tilesets[a].firstGid < map.tilesets[b].firstGid;
    });
}

void TMXRenderer::release() {
    m_Art.clear();
    m_ByFirstGid.clear();
    m_LayerImages.clear();
    m_ImageLayers.clear();
    m_FirstSheet.reset();
}

TMXPixelRect TMXRenderer::pixelBounds() const {
    return m_Geometry ? m_Geometry->pixelBounds() : TMXPixelRect();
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

// The tileset with the largest firstGid not above the tile number.
const TMXTileset* TMXRenderer::tilesetFor(uint32_t number, size_t& index) const {
    auto after = std::upper_bound(
        m_ByFirstGid.begin(), m_ByFirstGid.end(), number,
        [this](uint32_t n, size_t i) { return int64_t(n) < m_Map->tilesets[i].firstGid; });
    if (after == m_ByFirstGid.begin()) return nullptr;
    index = *(after - 1);
    return &m_Map->tilesets[index];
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

void TMXRenderer::drawAll() {
    if (m_Map != nullptr) drawLayerTree(m_Map->layers, Look());
}

void TMXRenderer::drawLayerTree(const std::vector<TMXLayer>& layers, const Look& parent) {
    for (const TMXLayer& layer : layers) {
        const Look look = parent.then(layer);
        if (!look.visible) continue;
        if (layer.type == TMXLayerType::Group)
            drawLayerTree(layer.layers, look);
        else
            drawLayerWithLook(layer, look);
    }
}

void TMXRenderer::drawTileLayer(const TMXLayer& layer) {
    if (m_Map != nullptr) drawLayerWithLook(layer, lookOf(layer));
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

void TMXRenderer::drawLayerWithLook(const TMXLayer& layer, const Look& look) {
    const ColourScope colour(look.r, look.g, look.b, look.a);
    const bool moved = look.offsetX != 0 || look.offsetY != 0;
    if (moved) {
        glPushMatrix();
        glTranslated(look.offsetX, look.offsetY, 0);
    }
    switch (layer.type) {
        case TMXLayerType::Tiles: drawCells(layer); break;
        case TMXLayerType::Objects: drawObjects(layer); break;
        case TMXLayerType::Image: drawImageLayer(layer, look); break;
        case TMXLayerType::Group: break;
    }
    if (moved) glPopMatrix();
}

// Each tile stands with its bottom-left corner on its cell's anchor, shifted
// by its tileset's tile offset.
void TMXRenderer::drawCells(const TMXLayer& layer) {
    m_Geometry->forEachCell(layer, [this](int col, int row, uint32_t gid) {
        TileImage image;
        if (!tileImage(gid, image)) return;
        double x = 0, y = 0;
        m_Geometry->cellAnchor(col, row, x, y);
        drawSheetTile(*image.sheet, image.frame, image.width, image.height, gid,
                      static_cast<float>(x + image.tileset->offsetX),
                      static_cast<float>(y + image.tileset->offsetY));
    });
}

// Tile objects only: shapes and text are a game's data, not pictures. Groups
// drawn top-down put the objects further down on top.
void TMXRenderer::drawObjects(const TMXLayer& layer) {
    std::vector<const TMXObject*> order;
    for (const TMXObject& object : layer.objects)
        if (object.gid != 0 && object.visible) order.push_back(&object);
    if (!layer.indexDrawOrder)
        std::stable_sort(order.begin(), order.end(),
                         [](const TMXObject* a, const TMXObject* b) { return a->y < b->y; });
    for (const TMXObject* object : order) drawObject(*object);
}

// A tile object's picture is stretched to the object's size, placed by the
// tileset's object alignment about the object's position (the bottom-left
// corner unless it says otherwise; the bottom centre on isometric maps), and
// turned about that position by the object's rotation.
void TMXRenderer::drawObject(const TMXObject& object) {
    TileImage image;
    if (!tileImage(object.gid, image) || image.width <= 0 || image.height <= 0) return;
    const float w = object.width > 0 ? static_cast<float>(object.width) : image.width;
    const float h = object.height > 0 ? static_cast<float>(object.height) : image.height;
    TMXObjectAlignment alignment = image.tileset->objectAlignment;
    if (alignment == TMXObjectAlignment::Unspecified &&
        m_Map->orientation == TMXOrientation::Isometric)
        alignment = TMXObjectAlignment::Bottom;
    float across = 0, down = 0;
    alignmentShares(alignment, across, down);
    double x = 0, y = 0;
    m_Geometry->objectToScreen(object.x, object.y, x, y);
    const float left = -across * w + image.tileset->offsetX * (w / image.width);
    const float top = -down * h + image.tileset->offsetY * (h / image.height);

    glPushMatrix();
    glTranslated(x, y, 0);
    if (object.rotation != 0) glRotated(object.rotation, 0, 0, 1);
    drawStretchedTile(*image.sheet, image.frame, object.gid, left, top, w, h);
    glPopMatrix();
}

// The picture at the layer's offset; repeated, it covers the map's picture
// along the repeated axes, from copies lined up with the unrepeated one.
void TMXRenderer::drawImageLayer(const TMXLayer& layer, const Look& look) {
    auto found = std::find(m_ImageLayers.begin(), m_ImageLayers.end(), &layer);
    if (found == m_ImageLayers.end()) return;
    CImage& image = *m_LayerImages[size_t(found - m_ImageLayers.begin())];
    const int w = image.getWidth(), h = image.getHeight();
    if (w <= 0 || h <= 0) return;
    const TMXPixelRect bounds = pixelBounds();
    // The picture's rectangle in the layer's own coordinates.
    const double left = bounds.x - look.offsetX, top = bounds.y - look.offsetY;
    auto span = [](bool repeat, double from, int length, int step, int64_t& first, int64_t& last) {
        if (!repeat) {
            first = last = 0;
            return;
        }
        first = static_cast<int64_t>(std::floor(from / step));
        last = static_cast<int64_t>(std::ceil((from + length) / step));
    };
    int64_t firstX, lastX, firstY, lastY;
    span(layer.repeatX, left, bounds.width, w, firstX, lastX);
    span(layer.repeatY, top, bounds.height, h, firstY, lastY);
    for (int64_t j = firstY; j <= lastY; ++j)
        for (int64_t i = firstX; i <= lastX; ++i) {
            image.setPosition(static_cast<float>(i * w), static_cast<float>(j * h));
            image.draw();
        }
}

void TMXRenderer::drawBackground() {
    if (m_Map == nullptr || !m_Map->backgroundColor) return;
    const uint32_t colour = *m_Map->backgroundColor;
    const TMXPixelRect r = pixelBounds();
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
