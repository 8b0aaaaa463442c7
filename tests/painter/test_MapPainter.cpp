// The map painter's rules, on the quads it hands to a sink that records
// them: no display and no graphics library (this program links the painter,
// the model and the geometry only). Maps are built in code, so that each
// case shows the one rule it is about.
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapPainter.h"

using quimbara::MapPainter;
using quimbara::PaintQuad;
using quimbara::PaintRect;
using quimbara::QuadBlock;

namespace {

constexpr quimbara::TextureId kSheet = 7, kPicture = 9, kAtlas = 11;

// The sheet is 64 x 64 pixels of 16 x 16 tiles, 4 a row; the picture of
// image layers 40 x 30.
class Textures : public quimbara::TextureSource {
public:
    quimbara::TextureId texture(const TMXImage& image) override {
        return image.path == "sheet.png" ? kSheet : image.path == "picture.png" ? kPicture : 0;
    }
    bool size(quimbara::TextureId texture, int& w, int& h) const override {
        if (texture == kSheet) w = 64, h = 64;
        if (texture == kPicture) w = 40, h = 30;
        if (texture == kAtlas) w = atlasWidth, h = atlasHeight;
        return texture == kSheet || texture == kPicture || texture == kAtlas;
    }
    // In-memory pictures (glyph atlases) all show as kAtlas; the last
    // one's size is kept.
    quimbara::TextureId memoryTexture(uint64_t, const quimbara::MemoryPicture& picture) override {
        atlasWidth = picture.width, atlasHeight = picture.height;
        return kAtlas;
    }
    int atlasWidth = 0, atlasHeight = 0;
};

// A quad as recorded, with the move of the layer it came in.
struct Painted {
    PaintQuad quad;
    double moveX, moveY;
    bool compiled;
};

class Recorder : public quimbara::QuadSink {
public:
    std::vector<Painted> quads;
    int layers = 0;
    double moveX = 0, moveY = 0;

    void beginLayer(double x, double y) override {
        ++layers;
        moveX = x, moveY = y;
    }
    void quad(const PaintQuad& q) override { quads.push_back({q, moveX, moveY, false}); }
    void block(const QuadBlock& block, const float colour[4]) override {
        for (const QuadBlock::Run& run : block.runs)
            for (int i = run.firstQuad; i < run.firstQuad + run.quads; ++i) {
                PaintQuad q;
                q.texture = run.texture;
                for (int k = 0; k < 4; ++k) {
                    q.x[k] = block.positions[size_t(i * 8 + k * 2)];
                    q.y[k] = block.positions[size_t(i * 8 + k * 2 + 1)];
                    q.u[k] = block.texCoords[size_t(i * 8 + k * 2)];
                    q.v[k] = block.texCoords[size_t(i * 8 + k * 2 + 1)];
                }
                std::copy(colour, colour + 4, q.colour);
                quads.push_back({q, moveX, moveY, true});
            }
    }
    void endLayer() override {}
};

TMXTileset sheetTileset(int tileWidth = 16, int tileHeight = 16) {
    TMXTileset tileset;
    tileset.firstGid = 1;
    tileset.tileWidth = tileWidth;
    tileset.tileHeight = tileHeight;
    tileset.image.source = tileset.image.path = "sheet.png";
    tileset.image.width = tileset.image.decodedWidth = 64;
    tileset.image.height = tileset.image.decodedHeight = 64;
    tileset.columns = 64 / tileWidth;
    tileset.tileCount = tileset.columns * (64 / tileHeight);
    return tileset;
}

TMXLayer tileLayer(int width, int height, std::vector<uint32_t> gids) {
    TMXLayer layer;
    layer.width = width, layer.height = height;
    layer.gids = std::move(gids);
    return layer;
}

TMXMap mapOf(TMXOrientation orientation, int tileWidth, int tileHeight, int width, int height) {
    TMXMap map;
    map.orientation = orientation;
    map.tileWidth = tileWidth, map.tileHeight = tileHeight;
    map.width = width, map.height = height;
    map.tilesets.push_back(sheetTileset());
    return map;
}

std::vector<Painted> paint(MapPainter& painter, const TMXMap& map, const PaintRect* view = nullptr,
                           const PaintRect* window = nullptr, int first = 0, int last = INT_MAX) {
    Textures textures;
    painter.prepare(map, textures);
    Recorder recorder;
    painter.paint(recorder, view, window, first, last);
    return recorder.quads;
}

// The sheet tile a quad's top-left corner shows, unflipped: -1 for none.
int tileShown(const PaintQuad& q) {
    const float u = std::min({q.u[0], q.u[1], q.u[2], q.u[3]});
    const float v = std::min({q.v[0], q.v[1], q.v[2], q.v[3]});
    return q.texture == kSheet ? int(std::lround(v * 4)) * 4 + int(std::lround(u * 4)) : -1;
}

// The quad's box (left, top, right, bottom) as placed, before any turn.
std::vector<float> box(const PaintQuad& q) {
    return {*std::min_element(q.x, q.x + 4), *std::min_element(q.y, q.y + 4),
            *std::max_element(q.x, q.x + 4), *std::max_element(q.y, q.y + 4)};
}

}  // namespace

TEST(MapPainterTest, OrthogonalCellsInEveryRenderOrder) {
    struct Case {
        TMXRenderOrder order;
        std::vector<int> tiles;  // in the order painted
    };
    const Case cases[] = {
        {TMXRenderOrder::RightDown, {0, 1, 2, 3}},
        {TMXRenderOrder::RightUp, {2, 3, 0, 1}},
        {TMXRenderOrder::LeftDown, {1, 0, 3, 2}},
        {TMXRenderOrder::LeftUp, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(renderOrderName(c.order));
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 2, 2);
        map.renderOrder = c.order;
        map.layers.push_back(tileLayer(2, 2, {1, 2, 3, 4}));
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 4u);
        for (size_t i = 0; i < 4; ++i) {
            const int tile = tileShown(quads[i].quad);
            EXPECT_EQ(tile, c.tiles[i]);
            // Tile k sits in cell k of the 2 x 2 grid.
            const float left = float(tile % 2 * 16), top = float(tile / 2 * 16);
            EXPECT_EQ(box(quads[i].quad), (std::vector<float>{left, top, left + 16, top + 16}));
            EXPECT_TRUE(quads[i].compiled);
        }
    }
}

TEST(MapPainterTest, CellsOfOtherGridsStandOnTheirAnchors) {
    struct Case {
        const char* what;
        TMXOrientation orientation;
        std::set<std::vector<float>> boxes;  // of tiles 32 x 16 on a 2 x 2 map
    };
    const Case cases[] = {
        // The top corner of cell (c, r) is at (32 + 16 (c - r), 8 (c + r)).
        {"isometric",
         TMXOrientation::Isometric,
         {{16, 0, 48, 16}, {32, 8, 64, 24}, {0, 8, 32, 24}, {16, 16, 48, 32}}},
        // Odd rows are shifted half a tile right, rows half a tile apart.
        {"staggered y odd",
         TMXOrientation::Staggered,
         {{0, 0, 32, 16}, {32, 0, 64, 16}, {16, 8, 48, 24}, {48, 8, 80, 24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXMap map = mapOf(c.orientation, 32, 16, 2, 2);
        map.tilesets[0] = sheetTileset(32, 16);
        map.layers.push_back(tileLayer(2, 2, {1, 1, 1, 1}));
        MapPainter painter;
        std::set<std::vector<float>> boxes;
        for (const Painted& p : paint(painter, map)) {
            boxes.insert(box(p.quad));
            EXPECT_FALSE(p.compiled);
        }
        EXPECT_EQ(boxes, c.boxes);
    }
}

// Each corner shows the texel that the flips bring there: the diagonal flip
// swaps the picture's axes, then the horizontal and vertical flips mirror it.
TEST(MapPainterTest, FlipsMoveTheTextureCoordinates) {
    struct Case {
        uint32_t flags;
        // The corner of the unflipped tile (0 top-left, 1 top-right, 2
        // bottom-right, 3 bottom-left) each corner of the quad shows.
        int shows[4];
    };
    const Case cases[] = {
        {0, {0, 1, 2, 3}},
        {TMXGid::FlipHorizontal, {1, 0, 3, 2}},
        {TMXGid::FlipVertical, {3, 2, 1, 0}},
        {TMXGid::FlipHorizontal | TMXGid::FlipVertical, {2, 3, 0, 1}},
        {TMXGid::FlipDiagonal, {0, 3, 2, 1}},
        // A quarter turn clockwise, and one anticlockwise.
        {TMXGid::FlipDiagonal | TMXGid::FlipHorizontal, {3, 0, 1, 2}},
        {TMXGid::FlipDiagonal | TMXGid::FlipVertical, {1, 2, 3, 0}},
        {TMXGid::FlipDiagonal | TMXGid::FlipHorizontal | TMXGid::FlipVertical, {2, 1, 0, 3}},
    };
    // Tile 5 spans u and v from 0.25 to 0.5.
    const float cornerU[4] = {0.25f, 0.5f, 0.5f, 0.25f}, cornerV[4] = {0.25f, 0.25f, 0.5f, 0.5f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 1, 1);
        map.layers.push_back(tileLayer(1, 1, {6 | c.flags}));
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 1u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(quads[0].quad.u[k], cornerU[c.shows[k]]) << "corner " << k;
            EXPECT_EQ(quads[0].quad.v[k], cornerV[c.shows[k]]) << "corner " << k;
        }
        EXPECT_EQ(box(quads[0].quad), (std::vector<float>{0, 0, 16, 16}));
    }
}

// A tile taller than its cell reaches up from the cell's bottom-left corner,
// moved by its tileset's offset; flipped on its side, its footprint turns.
TEST(MapPainterTest, LargeTilesAndTileOffsets) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 2, 2);
    map.tilesets[0] = sheetTileset(16, 32);
    map.tilesets[0].offsetX = 3, map.tilesets[0].offsetY = -2;
    map.layers.push_back(tileLayer(2, 2, {0, 0, 0, 1 | TMXGid::FlipDiagonal}));
    map.layers.push_back(tileLayer(2, 2, {0, 1, 0, 0}));
    MapPainter painter;
    const std::vector<Painted> quads = paint(painter, map);
    ASSERT_EQ(quads.size(), 2u);
    // Cell (1, 1): bottom-left (16, 32) + (3, -2); turned, 32 wide, 16 high.
    EXPECT_EQ(box(quads[0].quad), (std::vector<float>{19, 14, 51, 30}));
    // Cell (1, 0): bottom-left (16, 16) + (3, -2), 16 wide, 32 high.
    EXPECT_EQ(box(quads[1].quad), (std::vector<float>{19, -18, 35, 14}));
}

// Hexagonal maps turn tiles by sixths about their centre: the diagonal flag
// is 60 degrees, a flag of their own 120, after the horizontal and vertical
// flips (a vertical flip being a mirror and a half turn).
TEST(MapPainterTest, HexagonalTurnsBySixths) {
    struct Case {
        uint32_t flags;
        double rotation;
        bool mirrored;
    };
    const Case cases[] = {
        {TMXGid::FlipDiagonal, 60, false},
        {TMXGid::RotateHexagonal120, 120, false},
        {TMXGid::FlipDiagonal | TMXGid::RotateHexagonal120, 180, false},
        {TMXGid::FlipDiagonal | TMXGid::FlipHorizontal, 60, true},
        {TMXGid::FlipDiagonal | TMXGid::FlipVertical, 240, true},
        {TMXGid::RotateHexagonal120 | TMXGid::FlipHorizontal | TMXGid::FlipVertical, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TMXMap map = mapOf(TMXOrientation::Hexagonal, 16, 16, 1, 1);
        map.hexSideLength = 8;
        map.layers.push_back(tileLayer(1, 1, {1 | c.flags}));
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 1u);
        const PaintQuad& q = quads[0].quad;
        EXPECT_EQ(q.rotation, c.rotation);
        // About the tile's centre: the corners are the tile's about (0, 0).
        EXPECT_EQ(box(q), (std::vector<float>{-8, -8, 8, 8}));
        EXPECT_EQ(q.originX, 8);
        EXPECT_EQ(q.originY, 8);
        EXPECT_EQ(q.x[0] > q.x[1], c.mirrored);
        // Turned ones keep the frame's own coordinates: tile 0's.
        EXPECT_EQ(q.u[0], 0.0f);
        EXPECT_EQ(q.u[1], 0.25f);
        EXPECT_EQ(q.v[2], 0.25f);
    }
}

// A tile object's picture is stretched to the object's size and placed by
// its tileset's alignment about the object's position, where it turns.
TEST(MapPainterTest, TileObjectsFollowTheirAlignment) {
    struct Case {
        TMXObjectAlignment alignment;
        float left, top;  // from the object's position, for 20 x 10
    };
    const Case cases[] = {
        {TMXObjectAlignment::Unspecified, 0, -10}, {TMXObjectAlignment::BottomLeft, 0, -10},
        {TMXObjectAlignment::TopLeft, 0, 0},       {TMXObjectAlignment::Top, -10, 0},
        {TMXObjectAlignment::TopRight, -20, 0},    {TMXObjectAlignment::Left, 0, -5},
        {TMXObjectAlignment::Center, -10, -5},     {TMXObjectAlignment::Right, -20, -5},
        {TMXObjectAlignment::Bottom, -10, -10},    {TMXObjectAlignment::BottomRight, -20, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(objectAlignmentName(c.alignment));
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 4, 4);
        map.tilesets[0].objectAlignment = c.alignment;
        TMXLayer group;
        group.type = TMXLayerType::Objects;
        TMXObject object;
        object.gid = 2 | TMXGid::FlipHorizontal;
        object.x = 30, object.y = 40, object.width = 20, object.height = 10;
        object.rotation = 45;
        group.objects.push_back(object);
        map.layers.push_back(group);
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 1u);
        const PaintQuad& q = quads[0].quad;
        EXPECT_EQ(box(q), (std::vector<float>{c.left, c.top, c.left + 20, c.top + 10}));
        EXPECT_EQ(q.originX, 30);
        EXPECT_EQ(q.originY, 40);
        EXPECT_EQ(q.rotation, 45);
        // Flipped: the top-left corner shows tile 1's top-right texel.
        EXPECT_EQ(q.u[0], 0.5f);
    }
}

// A group's opacity and tint multiply into its layers' (a tint's alpha
// applies to its colour too); a hidden group hides its layers.
TEST(MapPainterTest, LooksComposeThroughGroups) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 1, 1);
    TMXLayer group;
    group.type = TMXLayerType::Group;
    group.opacity = 0.5;
    group.tintColor = 0x80ff8000u;
    group.offsetX = 5;
    TMXLayer inner = tileLayer(1, 1, {1});
    inner.opacity = 0.5;
    inner.offsetY = 7;
    group.layers.push_back(inner);
    TMXLayer hidden = group;
    hidden.visible = false;
    map.layers.push_back(group);
    map.layers.push_back(hidden);
    MapPainter painter;
    const std::vector<Painted> quads = paint(painter, map);
    ASSERT_EQ(quads.size(), 1u);
    // The tint's colour multiplies the colour, its alpha the opacity, once.
    const float alpha = 128.0f / 255;
    const float* colour = quads[0].quad.colour;
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 128.0f / 255);
    EXPECT_FLOAT_EQ(colour[2], 0);
    EXPECT_FLOAT_EQ(colour[3], 0.25f * alpha);
    EXPECT_EQ(quads[0].moveX, 5);
    EXPECT_EQ(quads[0].moveY, 7);
}

// Copies of a repeated picture cover the map's picture from copies lined up
// with the unrepeated one; a view or a window keeps only those reaching in.
TEST(MapPainterTest, ImageLayerCopies) {
    struct Case {
        const char* what;
        bool repeatX, repeatY;
        const PaintRect* view;
        const PaintRect* window;
        std::set<std::vector<float>> boxes;
    };
    const PaintRect view{45, 0, 40, 10}, window{35, 31, 10, 10};
    const Case cases[] = {
        {"once", false, false, nullptr, nullptr, {{0, 0, 40, 30}}},
        {"repeated across",
         true,
         false,
         nullptr,
         nullptr,
         {{0, 0, 40, 30}, {40, 0, 80, 30}, {80, 0, 120, 30}, {120, 0, 160, 30}}},
        {"repeated across, in a view",
         true,
         false,
         &view,
         nullptr,
         {{40, 0, 80, 30}, {80, 0, 120, 30}}},
        {"repeated both ways, in a window",
         true,
         true,
         nullptr,
         &window,
         {{0, 30, 40, 60}, {40, 30, 80, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A 100 x 48 picture of the map: 100 x 48 cells of 1 pixel.
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 1, 1, 100, 48);
        TMXLayer layer;
        layer.type = TMXLayerType::Image;
        layer.image.source = layer.image.path = "picture.png";
        layer.repeatX = c.repeatX, layer.repeatY = c.repeatY;
        map.layers.push_back(layer);
        MapPainter painter;
        std::set<std::vector<float>> boxes;
        for (const Painted& p : paint(painter, map, c.view, c.window)) boxes.insert(box(p.quad));
        EXPECT_EQ(boxes, c.boxes);
    }
}

// A repeated picture fills every view, wherever its layer's offset and
// parallax move it and however far the view is dragged beyond the map, as
// the editor fills it: the copies painted cover the view's every pixel and
// stand on the picture's lattice from where the layer's move puts it.
TEST(MapPainterTest, RepeatedPicturesFillTheView) {
    struct Case {
        const char* what;
        bool repeatX, repeatY;
        double parallaxX, parallaxY, offsetX, offsetY;
        PaintRect view;
    };
    const Case cases[] = {
        {"over the map", true, true, 1, 1, 0, 0, {20, 10, 90, 40}},
        {"left of and above the map", true, true, 1, 1, 0, 0, {-230, -170, 90, 40}},
        {"right of and below the map", true, true, 1, 1, 0, 0, {400, 300, 90, 40}},
        {"parallax slower than the view, far right", true, false, 0.5, 1, 0, 0, {300, 5, 90, 40}},
        {"shifts of half a pixel", true, true, 0.5, 0.75, 0, 0, {2, -10, 90, 40}},
        {"parallax faster than the view, far left", true, true, 1.5, 1.25, 7, -3, {-300, -90, 90, 40}},
        {"parallax fixed to the view", true, true, 0, 0, 0, 0, {1000, -1000, 90, 40}},
        {"with an offset across only", true, false, 0.8, 1, -256, 0, {150, 0, 90, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 1, 1, 100, 48);
        TMXLayer layer;
        layer.type = TMXLayerType::Image;
        layer.image.source = layer.image.path = "picture.png";
        layer.repeatX = c.repeatX, layer.repeatY = c.repeatY;
        layer.parallaxX = c.parallaxX, layer.parallaxY = c.parallaxY;
        layer.offsetX = c.offsetX, layer.offsetY = c.offsetY;
        map.layers.push_back(layer);
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map, &c.view, &c.view);
        ASSERT_FALSE(quads.empty());
        const double moveX = quads[0].moveX, moveY = quads[0].moveY;
        // The parallax shifts, to the nearest whole pixel.
        EXPECT_EQ(moveX, c.offsetX + std::floor((1 - c.parallaxX) * (c.view.x + 45) + 0.5));
        EXPECT_EQ(moveY, c.offsetY + std::floor((1 - c.parallaxY) * (c.view.y + 20) + 0.5));
        for (const Painted& p : quads) {
            const std::vector<float> b = box(p.quad);
            EXPECT_EQ(std::fmod(b[0], 40.0f), 0.0f);
            EXPECT_EQ(std::fmod(b[1], 30.0f), 0.0f);
            if (!c.repeatY) {
                EXPECT_EQ(b[1], 0.0f);
            }
        }
        // Every pixel of the view along a repeated axis is covered; along
        // an axis that is not, only the picture's own rows are.
        for (double y = c.view.y + 0.5; y < c.view.y + c.view.height; y += 1)
            for (double x = c.view.x + 0.5; x < c.view.x + c.view.width; x += 1) {
                const double localY = y - moveY;
                if (!c.repeatY && (localY < 0 || localY >= 30)) continue;
                const bool covered = std::any_of(quads.begin(), quads.end(), [&](const Painted& p) {
                    const std::vector<float> b = box(p.quad);
                    return x - moveX >= b[0] && x - moveX < b[2] && localY >= b[1] && localY < b[3];
                });
                ASSERT_TRUE(covered) << "(" << x << ", " << y << ")";
            }
    }
}

// An upright tile object whose picture's corner falls between pixels is
// painted from the nearest pixel edge, a half rounding right and down, as
// the editor draws it (so that no sink meets a corner on a pixel's centre);
// a turned one stays where it is.
TEST(MapPainterTest, UprightTileObjectsStandOnWholePixels) {
    struct Case {
        double x, y, rotation;
        double left, top;  // the picture's top-left corner, painted
    };
    const Case cases[] = {
        {10.5, 30.5, 0, 11, 15},    {10.49, 30.51, 0, 10, 15}, {-4.5, -0.5, 0, -4, -16},
        {-4.51, 8.25, 0, -5, -8},   {7, 20, 0, 7, 4},          {10.5, 30.5, 90, 10.5, 14.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + " turned " +
                     std::to_string(c.rotation));
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 4, 4);
        TMXLayer group;
        group.type = TMXLayerType::Objects;
        TMXObject object;
        object.gid = 1;
        object.x = c.x, object.y = c.y, object.width = 16, object.height = 16;
        object.rotation = c.rotation;
        group.objects.push_back(object);
        map.layers.push_back(group);
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 1u);
        const PaintQuad& q = quads[0].quad;
        if (c.rotation != 0) {
            EXPECT_EQ(q.originX, c.x);
            EXPECT_EQ(q.originY, c.y);
            EXPECT_EQ(box(q), (std::vector<float>{0, -16, 16, 0}));
            continue;
        }
        EXPECT_DOUBLE_EQ(q.originX + q.x[0], c.left);
        EXPECT_DOUBLE_EQ(q.originY + q.y[0], c.top);
        EXPECT_DOUBLE_EQ(q.originX + q.x[2], c.left + 16);
        EXPECT_DOUBLE_EQ(q.originY + q.y[2], c.top + 16);
    }
}

// A block whose tiles stay inside their cells is compiled one run per
// texture, the tiles of each in the render order: no two overlap, so the
// order between textures changes no pixel. A block with a tile reaching
// into the row above keeps the render order.
TEST(MapPainterTest, BlocksOfTilesInTheirCellsRunOncePerTexture) {
    using Corners = std::vector<std::vector<float>>;
    struct Case {
        const char* what;
        int sheetTileHeight;
        std::vector<quimbara::TextureId> runs;
        Corners sheetCorners;  // top-left corners of the sheet's tiles, as painted
    };
    const Case cases[] = {
        {"tiles inside their cells", 16, {kSheet, kPicture}, {{0, 0}, {32, 0}, {16, 16}}},
        {"tall tiles reaching up",
         32,
         {kSheet, kPicture, kSheet, kPicture, kSheet, kPicture},
         {{0, -16}, {32, -16}, {16, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 3, 2);
        map.tilesets[0] = sheetTileset(16, c.sheetTileHeight);
        // The picture as a second sheet: two 16 x 16 tiles.
        TMXTileset second = sheetTileset();
        second.firstGid = 100;
        second.image.source = second.image.path = "picture.png";
        second.image.width = second.image.decodedWidth = 40;
        second.image.height = second.image.decodedHeight = 30;
        second.columns = 2, second.tileCount = 2;
        map.tilesets.push_back(second);
        map.layers.push_back(tileLayer(3, 2, {1, 100, 2, 100, 3, 101}));
        MapPainter painter;
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 6u);
        std::vector<quimbara::TextureId> runs;
        Corners sheetCorners;
        for (const Painted& p : quads) {
            EXPECT_TRUE(p.compiled);
            if (runs.empty() || runs.back() != p.quad.texture) runs.push_back(p.quad.texture);
            if (p.quad.texture == kSheet) sheetCorners.push_back({box(p.quad)[0], box(p.quad)[1]});
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(sheetCorners, c.sheetCorners);
    }
}

// For a view centred at c, a layer of parallax factor f moves by (1 - f)
// times c's distance from the map's parallax origin, to the nearest whole
// pixel (a half rounding up): a layer keeps the pixel lattice of its offset.
TEST(MapPainterTest, ParallaxMovesLayersForTheView) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 40, 40);
    map.parallaxOriginX = 20, map.parallaxOriginY = -10;
    TMXLayer layer = tileLayer(40, 40, std::vector<uint32_t>(1600, 1));
    layer.parallaxX = 0.5, layer.parallaxY = 0;
    layer.offsetX = 3;
    map.layers.push_back(layer);
    MapPainter painter;
    const PaintRect view{100, 50, 200, 100};  // centred at (200, 100)
    const std::vector<Painted> quads = paint(painter, map, &view);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads[0].moveX, 3 + 0.5 * (200 - 20));
    EXPECT_EQ(quads[0].moveY, 1.0 * (100 + 10));
    // Without a view, only the offset.
    const std::vector<Painted> whole = paint(painter, map);
    EXPECT_EQ(whole[0].moveX, 3);
    EXPECT_EQ(whole[0].moveY, 0);
    // Shifts of fractions of a pixel: 0.5 x 180.5 and 1 x 110.5, then
    // 0.5 x -0.5 and 1 x -0.25.
    layer.offsetX = 2.25;
    map.layers = {layer};
    const struct {
        PaintRect view;
        double moveX, moveY;
    } fractions[] = {{{100.5, 50.5, 200, 100}, 2.25 + 90, 111}, {{-80.5, -60.25, 200, 100}, 2.25, 0}};
    for (const auto& f : fractions) {
        const std::vector<Painted> moved = paint(painter, map, &f.view);
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(moved[0].moveX, f.moveX);
        EXPECT_EQ(moved[0].moveY, f.moveY);
    }
}

// A view paints every tile the whole map paints that reaches into it, and
// no tile or object that stays out of it: on every grid, with tiles that
// reach out of their cells.
TEST(MapPainterTest, ViewsKeepExactlyWhatReachesIn) {
    for (TMXOrientation orientation : {TMXOrientation::Orthogonal, TMXOrientation::Isometric,
                                       TMXOrientation::Staggered, TMXOrientation::Hexagonal}) {
        SCOPED_TRACE(orientationName(orientation));
        TMXMap map = mapOf(orientation, 16, 8, 30, 30);
        map.hexSideLength = 4;
        map.tilesets[0].offsetX = 5;
        std::vector<uint32_t> gids(900);
        for (size_t i = 0; i < gids.size(); ++i) gids[i] = uint32_t(1 + i % 16);
        map.layers.push_back(tileLayer(30, 30, gids));
        TMXLayer objects;
        objects.type = TMXLayerType::Objects;
        for (int k = 0; k < 20; ++k) {
            TMXObject object;
            object.gid = 3;
            object.x = k * 23 % 300, object.y = k * 37 % 200;
            objects.objects.push_back(object);
        }
        map.layers.push_back(objects);
        MapPainter painter;
        const std::vector<Painted> whole = paint(painter, map);
        const PaintRect view{60, 40, 70, 50};
        const std::vector<Painted> seen = paint(painter, map, &view);
        // Whether a quad covers some of the view grown by `margin` pixels
        // (one touching its edge shows nothing there).
        auto reaches = [&](const Painted& p, double margin = 0) {
            const std::vector<float> b = box(p.quad);
            const double ox = p.quad.originX, oy = p.quad.originY;
            return b[0] + ox < view.x + view.width + margin && b[2] + ox > view.x - margin &&
                   b[1] + oy < view.y + view.height + margin && b[3] + oy > view.y - margin;
        };
        auto key = [](const Painted& p) {
            std::vector<double> k = {p.quad.originX, p.quad.originY, double(tileShown(p.quad))};
            for (float f : box(p.quad)) k.push_back(f);
            return k;
        };
        std::set<std::vector<double>> painted;
        for (const Painted& p : seen) painted.insert(key(p));
        size_t inside = 0;
        for (const Painted& p : whole)
            if (reaches(p)) {
                ++inside;
                EXPECT_EQ(painted.count(key(p)), 1u);
            }
        EXPECT_GT(inside, 10u);
        // Tile by tile, nothing far out (the cells a view may see are found
        // with some slack); compiled blocks go by whole blocks.
        for (const Painted& p : seen)
            if (!p.compiled) {
                EXPECT_TRUE(reaches(p, 32));
            }
    }
}

// A collection tile with a sub-rectangle reaches out of its cell only as far
// as that part does, not its whole picture: a view just past the part's edge
// paints nothing of it, a view touching it paints it, on grids painted tile
// by tile (the culling there goes by the reach, cell by cell).
TEST(MapPainterTest, ViewsCullCollectionTilesByTheirSubRectangles) {
    TMXMap map = mapOf(TMXOrientation::Isometric, 16, 8, 1, 1);
    TMXTileset& parts = map.tilesets[0];
    parts.image = TMXImage();
    parts.columns = 0;
    TMXTile tile;
    tile.image.source = tile.image.path = "sheet.png";
    tile.image.width = tile.image.decodedWidth = 64;
    tile.image.height = tile.image.decodedHeight = 64;
    tile.imageX = 16, tile.imageY = 16, tile.imageWidth = 16, tile.imageHeight = 16;
    parts.tiles.push_back(tile);
    parts.tileCount = 1;
    map.layers.push_back(tileLayer(1, 1, {1}));
    MapPainter painter;
    const std::vector<Painted> whole = paint(painter, map);
    ASSERT_EQ(whole.size(), 1u);
    // The part is drawn at its own size, 16 x 16.
    const std::vector<float> b = box(whole[0].quad);
    EXPECT_EQ(b[2] - b[0], 16);
    EXPECT_EQ(b[3] - b[1], 16);
    const float left = b[0], top = b[1], right = b[2];
    struct Case {
        const char* what;
        PaintRect view;
        size_t painted;
    };
    const std::vector<Case> cases = {
        {"overlapping its right edge", {right - 1, top + 4, 10, 4}, 1},
        {"just past its right edge", {right + 1, top + 4, 10, 4}, 0},
        {"overlapping its top", {left + 4, top - 10, 8, 11}, 1},
        {"just above its top", {left + 4, top - 12, 8, 11}, 0},
        {"where the whole picture would reach", {right + 4, top - 40, 20, 20}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(paint(painter, map, &c.view).size(), c.painted) << c.what;
}

// Animations move on the editor's clock; compiled blocks get the new frame's
// texture coordinates and a new version.
TEST(MapPainterTest, AnimatedTilesShowTheirCurrentFrame) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 1, 1);
    TMXTile tile;
    tile.id = 0;
    tile.animation = {{1, 100}, {2, 200}};
    map.tilesets[0].tiles.push_back(tile);
    map.layers.push_back(tileLayer(1, 1, {1}));
    MapPainter painter;
    Textures textures;
    painter.prepare(map, textures);
    struct Step {
        int ms;
        int tile;
    };
    uint64_t version = 0;
    for (const Step& step : {Step{0, 1}, Step{100, 1}, Step{1, 2}, Step{199, 2}, Step{1, 1}}) {
        painter.advanceAnimations(step.ms);
        struct : Recorder {
            uint64_t version = 0;
            void block(const QuadBlock& b, const float colour[4]) override {
                version = b.version;
                Recorder::block(b, colour);
            }
        } recorder;
        painter.paint(recorder, nullptr, nullptr);
        ASSERT_EQ(recorder.quads.size(), 1u);
        EXPECT_EQ(tileShown(recorder.quads[0].quad), step.tile) << "after " << step.ms;
        if (step.ms == 1) {
            EXPECT_GT(recorder.version, version);
        }
        version = recorder.version;
    }
}

// Top-level layers are painted by range: a group counts as one layer and
// brings its children; the range is clamped, and an empty one paints nothing.
TEST(MapPainterTest, LayerRanges) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 1, 1);
    TMXLayer group;
    group.type = TMXLayerType::Group;
    group.layers = {tileLayer(1, 1, {2}), tileLayer(1, 1, {3})};
    map.layers = {tileLayer(1, 1, {1}), group, tileLayer(1, 1, {4})};
    struct Case {
        int first, last;
        std::vector<int> tiles;
    };
    const Case cases[] = {
        {0, 2, {0, 1, 2, 3}}, {1, 1, {1, 2}}, {INT_MIN, 0, {0}}, {2, INT_MAX, {3}},
        {2, 1, {}},           {3, 9, {}},     {-4, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " to " + std::to_string(c.last));
        MapPainter painter;
        const PaintRect view{0, 0, 16, 16};
        std::vector<int> tiles;
        for (const Painted& p : paint(painter, map, &view, nullptr, c.first, c.last))
            tiles.push_back(tileShown(p.quad));
        EXPECT_EQ(tiles, c.tiles);
    }
}

// A caller's look on the first sheet (scale, turn, mirror, texture shift)
// turns its tiles about the look's pivot; other tilesets keep theirs.
TEST(MapPainterTest, FirstSheetLookAppliesToItsTilesOnly) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 2, 1);
    TMXTileset second = sheetTileset();
    second.firstGid = 17;
    map.tilesets.push_back(second);
    map.layers.push_back(tileLayer(2, 1, {1, 17}));
    MapPainter painter;
    quimbara::SheetLook look;
    look.scale = 2, look.rotation = 30, look.mirror = true;
    look.pivotX = 8, look.pivotY = 8;
    look.texOffsetX = 0.125f;
    painter.setFirstSheetLook(look);
    const std::vector<Painted> quads = paint(painter, map);
    ASSERT_EQ(quads.size(), 2u);
    const PaintQuad& first = quads[0].quad;
    EXPECT_EQ(first.originX, 8);
    EXPECT_EQ(first.originY, 8);
    EXPECT_EQ(first.rotation, 30);
    // Mirrored and doubled about the pivot.
    EXPECT_EQ(first.x[0], 16);
    EXPECT_EQ(first.x[1], -16);
    EXPECT_EQ(first.y[2], 16);
    EXPECT_EQ(first.u[0], 0.125f);
    const PaintQuad& other = quads[1].quad;
    EXPECT_FALSE(other.placedByOrigin());
    EXPECT_EQ(box(other), (std::vector<float>{16, 0, 32, 16}));
}

namespace {

// Layers inside groups, each a 1 x 1 tile layer showing its own tile (the
// tile's number is the layer's place among them), in document order:
//   floor (0), outer: [walls (1), inner: [roof (2), shut (hidden): [secret
//   (3)], chimney (4)], trim (5)], sky (6), top: [roof (7), unnamed (8)].
// outer and inner move, fade, tint and scroll their layers.
TMXMap groupedMap() {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 1, 1);
    auto tiles = [](const char* name, uint32_t gid) {
        TMXLayer layer = tileLayer(1, 1, {gid});
        layer.name = name;
        return layer;
    };
    auto group = [](const char* name, std::vector<TMXLayer> layers) {
        TMXLayer layer;
        layer.type = TMXLayerType::Group;
        layer.name = name;
        layer.layers = std::move(layers);
        return layer;
    };
    TMXLayer shut = group("shut", {tiles("secret", 4)});
    shut.visible = false;
    TMXLayer roof = tiles("roof", 3);
    roof.offsetX = 1, roof.offsetY = 1;
    TMXLayer inner = group("inner", {roof, shut, tiles("chimney", 5)});
    inner.offsetX = 5, inner.offsetY = -1;
    inner.opacity = 0.5;
    inner.parallaxX = 0.5;
    TMXLayer outer = group("outer", {tiles("walls", 2), inner, tiles("trim", 6)});
    outer.offsetX = 2, outer.offsetY = 3;
    outer.opacity = 0.5;
    outer.tintColor = 0x80ff8000u;
    outer.parallaxX = 0.5, outer.parallaxY = 2;
    map.layers = {tiles("floor", 1), outer, tiles("sky", 7),
                  group("top", {tiles("roof", 8), tiles("", 9)})};
    return map;
}

// Centred at (8, 8), away from the parallax origin: parallax moves layers.
const PaintRect kGroupView{-56, -56, 128, 128};

bool sameQuads(const std::vector<Painted>& a, const std::vector<Painted>& b) {
    auto same = [](const Painted& p, const Painted& q) {
        return p.moveX == q.moveX && p.moveY == q.moveY && p.quad.texture == q.quad.texture &&
               std::equal(p.quad.x, p.quad.x + 4, q.quad.x) &&
               std::equal(p.quad.y, p.quad.y + 4, q.quad.y) &&
               std::equal(p.quad.u, p.quad.u + 4, q.quad.u) &&
               std::equal(p.quad.v, p.quad.v + 4, q.quad.v) &&
               std::equal(p.quad.colour, p.quad.colour + 4, q.quad.colour);
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

std::vector<Painted> paintSpan(MapPainter& painter, const quimbara::LayerSpan& span,
                               const PaintRect* view = &kGroupView) {
    Recorder recorder;
    painter.paintSpan(recorder, view, view, span);
    return recorder.quads;
}

}  // namespace

// A stretch runs from where its first layer begins to where its last ends,
// a group spanning itself and its children; names mean the first layer of
// that name. What is painted of it is exactly what paint() paints of those
// layers: the same quads with the same looks, in the same order.
TEST(MapPainterTest, StretchesOfLayersByName) {
    struct Case {
        const char* first;
        const char* last;
        bool found;
        std::vector<int> tiles;
    };
    const Case cases[] = {
        {"floor", "top", true, {0, 1, 2, 4, 5, 6, 7, 8}},
        {"roof", "roof", true, {2}},          // the first roof, inside inner
        {"walls", "inner", true, {1, 2, 4}},  // a group ends with its last layer
        {"inner", "inner", true, {2, 4}},     // a group alone: its children
        {"roof", "outer", true, {2, 4, 5}},   // last holds first: on to its end
        {"outer", "roof", true, {1, 2}},      // first holds last: from the group
        {"roof", "inner", true, {2, 4}},      // last holds first, nearer
        {"secret", "secret", true, {}},       // hidden by its group
        {"shut", "trim", true, {4, 5}},       // a hidden group hides its children
        {"chimney", "sky", true, {4, 5, 6}},  // out of two groups
        {"top", "top", true, {7, 8}},         // the unnamed layer comes with its group
        {"sky", "floor", false, {}},          // first after last
        {"inner", "walls", false, {}},        // begins after walls ends
        {"trim", "roof", false, {}},          // roof is the first of that name
        {"top", "roof", false, {}},           // ... even after a group with another
        {"floor", "no such layer", false, {}},
        {"no such layer", "floor", false, {}},
        {"", "sky", false, {}},  // unnamed layers cannot be named
        {"floor", "", false, {}},
        {"Floor", "floor", false, {}},  // names are case-sensitive
    };
    const TMXMap map = groupedMap();
    MapPainter painter;
    const std::vector<Painted> all = paint(painter, map, &kGroupView, &kGroupView);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " to " + c.last);
        quimbara::LayerSpan span;
        ASSERT_EQ(painter.findSpan(c.first, c.last, span), c.found);
        if (!c.found) continue;
        const std::vector<Painted> quads = paintSpan(painter, span);
        std::vector<int> tiles;
        for (const Painted& p : quads) tiles.push_back(tileShown(p.quad));
        EXPECT_EQ(tiles, c.tiles);
        std::vector<Painted> expected;
        for (const Painted& p : all)
            if (std::count(c.tiles.begin(), c.tiles.end(), tileShown(p.quad)) != 0)
                expected.push_back(p);
        EXPECT_TRUE(sameQuads(quads, expected));
    }
}

// The roof inside two groups has their offsets added, their opacities,
// tint and parallax factors multiplied in.
TEST(MapPainterTest, AStretchInsideGroupsHasTheirLooks) {
    const TMXMap map = groupedMap();
    MapPainter painter;
    Textures textures;
    painter.prepare(map, textures);
    quimbara::LayerSpan span;
    ASSERT_TRUE(painter.findSpan("roof", "roof", span));
    const std::vector<Painted> quads = paintSpan(painter, span);
    ASSERT_EQ(quads.size(), 1u);
    const float* colour = quads[0].quad.colour;
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 128.0f / 255);
    EXPECT_FLOAT_EQ(colour[2], 0);
    EXPECT_FLOAT_EQ(colour[3], 0.5f * 0.5f * 128 / 255);
    // Offsets 2 + 5 + 1 and 3 - 1 + 1; parallax 0.25 and 2 for a view
    // centred 8 from the origin both ways.
    EXPECT_EQ(quads[0].moveX, 8 + 0.75 * 8);
    EXPECT_EQ(quads[0].moveY, 3 - 1.0 * 8);
}

// Two stretches that meet paint what the one they make paints, wherever
// they are split; hostile views paint what paint() paints for them, and
// stretches beyond the map paint nothing.
TEST(MapPainterTest, StretchesThatMeetPaintAsOne) {
    const TMXMap map = groupedMap();
    MapPainter painter;
    Textures textures;
    painter.prepare(map, textures);
    const std::vector<const TMXLayer*> order = layersDepthFirst(map.layers);
    const size_t n = order.size();
    for (size_t first = 0; first < n; ++first)
        for (size_t last = first; last < n; ++last)
            for (size_t split = first; split < last; ++split) {
                SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(split) +
                             " and on to " + std::to_string(last));
                std::vector<Painted> two = paintSpan(painter, {first, split});
                const std::vector<Painted> rest = paintSpan(painter, {split + 1, last});
                two.insert(two.end(), rest.begin(), rest.end());
                EXPECT_TRUE(sameQuads(two, paintSpan(painter, {first, last})));
            }
    const double nan = std::nan(""), inf = INFINITY;
    const struct {
        PaintRect view;
        bool seen;  // else nothing is painted
    } views[] = {
        {{nan, 0, 16, 16}, false},
        {{0, nan, 16, 16}, false},
        {{0, 0, nan, 16}, false},
        {{-inf, 0, 16, 16}, false},
        {{0, 0, 16, inf}, false},
        {{0, 0, 16, -1}, false},
        {{0, 0, 0, 16}, false},
        {{-1e300, -1e300, 2e300, 2e300}, true},
        {{-1e18, -1e18, 2e18, 2e18}, true},
        {{1e18, 1e18, 1e9, 1e9}, false},
    };
    for (const auto& v : views) {
        SCOPED_TRACE(std::to_string(v.view.x) + ", " + std::to_string(v.view.y) + ", " +
                     std::to_string(v.view.width) + ", " + std::to_string(v.view.height));
        Recorder whole;
        painter.paint(whole, &v.view, &v.view);
        EXPECT_EQ(whole.quads.empty(), !v.seen);
        EXPECT_TRUE(sameQuads(paintSpan(painter, {0, n - 1}, &v.view), whole.quads));
    }
    for (const quimbara::LayerSpan span :
         {quimbara::LayerSpan{0, n}, quimbara::LayerSpan{3, 2}, quimbara::LayerSpan{n, n},
          quimbara::LayerSpan{SIZE_MAX, 0}})
        EXPECT_TRUE(paintSpan(painter, span).empty());
}

namespace {

// Sets every text as one 10 x 5 quad at (1, 2) in its box, over page 3 of a
// 20 x 10 picture at its (4, 6), in the text's colour; remembers the boxes
// it was asked about.
class OneQuadSetter : public quimbara::TextSetter {
public:
    void set(const TMXText& text, double width, double height,
             std::vector<PaintQuad>& quads) override {
        asked.push_back({width, height});
        PaintQuad quad;
        quad.texture = 3;
        const float xs[4] = {1, 11, 11, 1}, ys[4] = {2, 2, 7, 7};
        for (int k = 0; k < 4; ++k) {
            quad.x[k] = xs[k], quad.y[k] = ys[k];
            quad.u[k] = xs[k] + 3, quad.v[k] = ys[k] + 4;
        }
        quad.colour[0] = float((text.color >> 16) & 0xFF) / 255;
        quad.colour[3] = float(text.color >> 24) / 255;
        quads.push_back(quad);
    }
    void pages(quimbara::TextureSource& textures,
               std::map<quimbara::TextureId, quimbara::TextPage>& out) override {
        const uint8_t pixels[200] = {};
        quimbara::MemoryPicture picture;
        picture.width = 20, picture.height = 10, picture.pixels = pixels, picture.version = 1;
        out[3] = {textures.memoryTexture(99, picture), 20, 10};
    }
    std::vector<std::pair<double, double>> asked;
};

TMXObject textObject(double x, double y, double rotation) {
    TMXObject object;
    object.shape = TMXShape::Text;
    object.x = x, object.y = y, object.width = 30, object.height = 12;
    object.rotation = rotation;
    object.text.text = "words";
    object.text.color = 0x80FF0000u;
    return object;
}

}  // namespace

// A text object's quads stand about its box's top-left corner: an upright
// box moved there to the nearest whole pixel, a turned one handed over with
// the corner as origin; on an isometric map the corner is projected and the
// box stays upright. Texture coordinates become shares of the page; the
// colour is the text's times the layer's opacity, untinted.
TEST(MapPainterTest, TextObjectsStandOnTheirCorner) {
    struct Case {
        const char* name;
        TMXOrientation orientation;
        double x, y, rotation;
        float left, top;             // the quad's box's top-left corner as handed over
        double originX, originY;     // for a turned box
    };
    const Case cases[] = {
        {"upright", TMXOrientation::Orthogonal, 12.4, 7.6, 0, 13, 10, 0, 0},
        {"turned", TMXOrientation::Orthogonal, 12.4, 7.6, 30, 1, 2, 12.4, 7.6},
        // Isometric 32 x 16 on 4 rows: (16, 0) is one tile across, drawn at
        // x = 64 + 16, y = 8.
        {"isometric", TMXOrientation::Isometric, 16, 0, 0, 81, 10, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMXMap map = c.orientation == TMXOrientation::Isometric
                         ? mapOf(c.orientation, 32, 16, 4, 4)
                         : mapOf(c.orientation, 16, 16, 4, 4);
        TMXLayer layer;
        layer.type = TMXLayerType::Objects;
        layer.opacity = 0.5;
        layer.tintColor = 0xFF00FF00u;
        layer.objects.push_back(textObject(c.x, c.y, c.rotation));
        map.layers.push_back(layer);
        OneQuadSetter setter;
        MapPainter painter;
        painter.setTextSetter(&setter);
        const std::vector<Painted> quads = paint(painter, map);
        ASSERT_EQ(quads.size(), 1u);
        ASSERT_EQ(setter.asked.size(), 1u);
        EXPECT_EQ(setter.asked[0], std::make_pair(30.0, 12.0));
        const PaintQuad& q = quads[0].quad;
        EXPECT_EQ(q.texture, kAtlas);
        EXPECT_EQ(box(q), (std::vector<float>{c.left, c.top, c.left + 10, c.top + 5}));
        EXPECT_FLOAT_EQ(q.u[0], 4.0f / 20);
        EXPECT_FLOAT_EQ(q.v[2], 11.0f / 10);
        EXPECT_EQ(q.originX, c.originX);
        EXPECT_EQ(q.originY, c.originY);
        EXPECT_EQ(q.rotation, c.rotation);
        EXPECT_FLOAT_EQ(q.colour[0], 1);
        EXPECT_FLOAT_EQ(q.colour[3], 0.5f * 128 / 255);
    }
}

// Without a setter, and for hidden objects or empty text, no text is drawn;
// text objects keep their place among tile objects in a top-down layer.
TEST(MapPainterTest, TextObjectsDrawnOnlyWhenSetAndShown) {
    TMXMap map = mapOf(TMXOrientation::Orthogonal, 16, 16, 4, 4);
    TMXLayer layer;
    layer.type = TMXLayerType::Objects;
    layer.objects.push_back(textObject(0, 40, 0));
    TMXObject tile;
    tile.gid = 1, tile.x = 0, tile.y = 30;
    layer.objects.push_back(tile);
    layer.objects.push_back(textObject(0, 20, 0));
    layer.objects.back().visible = false;
    layer.objects.push_back(textObject(0, 10, 0));
    layer.objects.back().text.text.clear();
    map.layers.push_back(layer);
    MapPainter plain;
    const std::vector<Painted> tilesOnly = paint(plain, map);
    ASSERT_EQ(tilesOnly.size(), 1u);
    EXPECT_EQ(tilesOnly[0].quad.texture, kSheet);
    OneQuadSetter setter;
    MapPainter painter;
    painter.setTextSetter(&setter);
    const std::vector<Painted> quads = paint(painter, map);
    ASSERT_EQ(quads.size(), 2u);
    // Sorted by y: the tile object (y 30) before the text (y 40).
    EXPECT_EQ(quads[0].quad.texture, kSheet);
    EXPECT_EQ(quads[1].quad.texture, kAtlas);
}
