#ifndef QUIMBARA_MAPPAINTER_H
#define QUIMBARA_MAPPAINTER_H

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QuadSink.h"
#include "../maploader/TMXGeometry.h"
#include "../maploader/TMXMap.h"
#include "TextSetter.h"

/// \class quimbara::MapPainter
/// Decides what a map looks like, as the map editor draws it, and hands it
/// to a sink as textured quads: tile layers in every orientation and render
/// order, flips (hexagonal turns by sixths too), tile offsets, tiles larger
/// or smaller than their cells, tile objects with their alignment and
/// rotation, image layers (repeated or not), each layer's visibility,
/// opacity, tint and offset composed through its groups, parallax for a
/// view, culling to a view, and tile animations on the editor's clock.
///
/// It holds no graphics library: textures come from a TextureSource, quads go
/// to a QuadSink. It keeps a reference to the map it was prepared for, which
/// must stay where it is, unchanged but for layer visibility.
namespace quimbara {

/// A rectangle of map pixels (a view), or of drawing coordinates (the part
/// of the plane a window shows).
struct PaintRect {
    /// Its top-left corner and size.
    ///@{
    double x = 0, y = 0, width = 0, height = 0;
    ///@}
};

/// How the first tileset's tiles in tile layers are drawn beyond their
/// flips: a caller's scale, turn and mirror about a pivot, and a shift of
/// their texture coordinates (the settings of the frame sheet TMXLoader
/// hands out). The default draws tiles as they are.
struct SheetLook {
    /// Scale and turn (degrees) about the pivot.
    ///@{
    float scale = 1, rotation = 0;
    ///@}
    /// Mirrored left to right about the pivot.
    bool mirror = false;
    /// The point an unflipped tile turns and scales about, from its
    /// top-left (flipped ones turn about their centre).
    ///@{
    float pivotX = 0, pivotY = 0;
    ///@}
    /// Added to the texture coordinates (fractions of the texture).
    ///@{
    float texOffsetX = 0, texOffsetY = 0;
    ///@}

    /// True when tiles are drawn as they are.
    bool isPlain() const {
        return scale == 1 && rotation == 0 && !mirror && texOffsetX == 0 && texOffsetY == 0;
    }
};

/// A stretch of a map's layers in depth-first document order (a group just
/// before its children, as layersDepthFirst lists them): the positions of
/// its first and last layer in that order, both included.
struct LayerSpan {
    /// The positions of the first and last layer, both included.
    ///@{
    size_t first = 0, last = 0;
    ///@}
};

class MapPainter {
public:
    MapPainter();
    ~MapPainter();
    MapPainter(const MapPainter&) = delete;
    MapPainter& operator=(const MapPainter&) = delete;

    /// Takes the map and its textures (asked of `textures` once each), sets
    /// every animation at its first frame and forgets compiled blocks.
    void prepare(const TMXMap& map, TextureSource& textures);
    /// Drops the map's textures: nothing is painted until the next prepare.
    void releaseTextures();

    /// How the first tileset's tiles are drawn from now on (SheetLook).
    void setFirstSheetLook(const SheetLook& look) { m_FirstLook = look; }
    /// Sets the text objects of the maps prepared from now on with
    /// `setter` (which must outlive the painter's use of it); null, as by
    /// default, leaves text objects out.
    void setTextSetter(TextSetter* setter) { m_TextSetter = setter; }

    /// Moves every animation on by that many milliseconds: a frame is left
    /// once more than its duration has passed on it; one of no duration is
    /// never left.
    void advanceAnimations(int elapsedMs);

    /// Paints the visible top-level layers `first` to `last` (groups with
    /// their children; clamped to the list) bottom to top. With a view, only
    /// what reaches into it, each layer shifted by its parallax as the editor
    /// shifts it for a view centred there; without one, the whole map at its
    /// map pixel coordinates. `window`, when known, is the part of the plane
    /// the target shows, which bounds how many copies of a repeated image are
    /// painted. A view with a side or corner that is not a finite number, or
    /// of no area, sees nothing.
    void paint(QuadSink& sink, const PaintRect* view, const PaintRect* window, int first = 0,
               int last = INT_MAX);
    /// The stretch from the layer named `first` to the layer named `last`,
    /// names at any depth; where several layers share a name, the first of
    /// them in document order is meant. A group spans itself and everything
    /// in it: the stretch begins where `first` begins and ends where `last`
    /// ends, so a group named `last` that holds `first` ends it with the
    /// group's last layer, and a group named `first` that holds `last`
    /// begins it at the group. False when a name is empty or no layer has
    /// it, or when `first` begins after `last` ends.
    bool findSpan(const std::string& first, const std::string& last, LayerSpan& span) const;
    /// Paints the visible layers of a stretch bottom to top, each with the
    /// look its groups give it (a hidden group hides them): exactly what
    /// paint() paints of them, so painting two stretches that meet gives
    /// the picture of the one they make. View and window as for paint().
    void paintSpan(QuadSink& sink, const PaintRect* view, const PaintRect* window,
                   const LayerSpan& span);
    /// Paints one tile layer with its look through its groups, whether it is
    /// visible or not.
    void paintTileLayer(QuadSink& sink, const TMXLayer& layer);

    /// The picture the editor exports for the map; only after prepare().
    TMXPixelRect pixelBounds() const { return m_PixelBounds; }
    /// Where the map's cells lie; only after prepare().
    const TMXGeometry& geometry() const { return *m_Geometry; }

    /// Tile layers are compiled in square blocks of this many cells a side,
    /// and at most this many blocks are kept once they have left the view.
    ///@{
    static constexpr int kBlockSide = 32;
    static constexpr size_t kMaxKeptBlocks = 256;
    ///@}
    /// How many compiled blocks are kept now.
    size_t keptBlocks() const;

private:
    struct Art;
    struct Look;
    struct TileImage;
    struct ObjectPlace;
    struct Block;
    struct BlockCache;

    const TMXTileset* tilesetFor(uint32_t number, size_t& index) const;
    bool tileImage(uint32_t gid, TileImage& image) const;
    int currentFrameTile(size_t tileset, const TMXTile& tile) const;
    int shownTile(uint32_t gid) const;

    void paintTree(QuadSink& sink, const TMXLayer* begin, const TMXLayer* end, const Look& parent,
                   const PaintRect* view, const PaintRect* window);
    void paintLayer(QuadSink& sink, const TMXLayer& layer, const Look& look, const PaintRect* view,
                    const PaintRect* window);
    void paintCells(QuadSink& sink, const TMXLayer& layer, const Look& look, const PaintRect* view);
    bool tileQuad(uint32_t gid, double anchorX, double anchorY, PaintQuad& quad) const;
    bool compilable() const;
    bool paintBlocks(QuadSink& sink, const TMXLayer& layer, const Look& look,
                     const PaintRect* view);
    void compileBlock(const TMXLayer& layer, int blockX, int blockY, Block& block);
    void refreshAnimatedQuads(Block& block);
    void letGoOfOldBlocks();
    void cellRange(const PaintRect& view, int& col0, int& row0, int& col1, int& row1) const;
    bool reachesInto(double x, double y, const PaintRect& view) const;
    void paintObjects(QuadSink& sink, const TMXLayer& layer, const Look& look,
                      const PaintRect* view);
    bool placeObject(const TMXObject& object, ObjectPlace& place) const;
    bool placeText(const TMXObject& object, ObjectPlace& place) const;
    void paintText(QuadSink& sink, const TMXObject& object, const ObjectPlace& place,
                   const Look& look) const;
    void setTexts(TextureSource& textures);
    static void fitInObject(const TMXObject& object, ObjectPlace& place);
    static void onWholePixels(ObjectPlace& place);
    bool reachesInto(const TMXObject& object, const ObjectPlace& place,
                     const PaintRect& view) const;
    void paintImageLayer(QuadSink& sink, const TMXLayer& layer, const Look& look,
                         const PaintRect* view, const PaintRect* window);
    Look lookOf(const TMXLayer& layer) const;
    void measureReach();
    void orderLayers();
    size_t positionOf(const std::string& name) const;

    const TMXMap* m_Map = nullptr;
    std::unique_ptr<TMXGeometry> m_Geometry;
    /// The picture's rectangle, found once by prepare(): it counts hidden
    /// layers too, so nothing a map's drawing changes moves it.
    TMXPixelRect m_PixelBounds;
    SheetLook m_FirstLook;
    std::vector<Art> m_Art;  // by the map's tileset index
    /// Image layers' pictures: texture and size, by layer.
    struct Picture {
        TextureId texture = 0;
        int width = 0, height = 0;
    };
    std::map<const TMXLayer*, Picture> m_Pictures;
    TextSetter* m_TextSetter = nullptr;
    // Each text object's quads, set once by prepare(), upright about its
    // box's top-left corner.
    std::map<const TMXObject*, std::vector<PaintQuad>> m_Texts;
    std::unique_ptr<BlockCache> m_Blocks;
    /// The map's layers in depth-first document order, each with the
    /// positions in that order of the group holding it (kNoGroup for a
    /// top-level layer) and of its last layer (its own for all but groups).
    struct Ordered {
        const TMXLayer* layer;
        size_t group, end;
    };
    static constexpr size_t kNoGroup = SIZE_MAX;
    std::vector<Ordered> m_Order;
    /// How far a tile may reach beyond its cell, in pixels, on each side.
    double m_ReachLeft = 0, m_ReachUp = 0, m_ReachRight = 0, m_ReachDown = 0;
    bool m_TilesFitColumns = false;  // no tile reaches into a neighbouring column
};

}  // namespace quimbara

#endif
