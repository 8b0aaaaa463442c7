#ifndef TMXLOADER_H
#define TMXLOADER_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "CMultiImage.h"
#include "ReloadWatch.h"
#include "TMXMap.h"
#include "TMXRenderer.h"

namespace quimbara {
class Camera2D;
}

// Loads a map written by the TMX map editor, draws its tile layers and
// answers a game's questions about it: cells, layers, objects, properties.
// The map is read whole into a model (TMXReader, see TMXReader.h for what it
// reads, the paths it tries and the lines it writes), its images are loaded,
// and only then does it replace the map held before.
//
// The layers that draw() and drawLayer() count, and that getNumLayers() and
// getLayerName() describe, are the map's tile layers in document order,
// those inside groups included; draw(), getCell(col, row), getCellFromWorld
// and the printed grid are about the last of them. A cell holds a gid: 0 is
// empty; with its top four bits (the flip flags) masked off, n >= 1 is tile
// n - firstgid of the tileset with the largest firstgid not above n, drawn
// flipped as the flags say.
//
// Cells lie on the map's tilewidth x tileheight grid (the first tileset's
// tile size when the map gives none), the map's top-left corner at world
// (0, 0). A tile larger or smaller than a cell has its bottom-left corner on
// the cell's, shifted by its tileset's tileoffset.
//
// The loader owns its frame sheets (the textures stay with the
// TextureManager) and frees them in cleanup() or, at the latest, when it is
// destroyed. Loading and drawing need a current OpenGL context. A load that
// fails for any reason (a file that cannot be read or parsed, a refused map
// or part of one, an image that cannot be loaded) leaves the loader as it
// was, with the map it held before, or empty if it held none.
//
// It stays a TiXmlVisitor for code written against earlier versions; it reads
// nothing when walked by a caller.
class TMXLoader : public TiXmlVisitor {
public:
    // An empty map with an empty first frame sheet.
    TMXLoader();
    ~TMXLoader() override;

    TMXLoader(const TMXLoader&) = delete;
    TMXLoader& operator=(const TMXLoader&) = delete;

    // Frees the frame sheets; no tile is drawn afterwards, while the map
    // itself can still be queried. Harmless if repeated.
    void cleanup();

    // Reads the map file and loads its images. False, printing nothing, when
    // the file cannot be read or is not well-formed XML. False after a
    // "Warning: " line when the map or one of its parts is refused (a size
    // that cannot be allocated, a tileset, template or image that cannot be
    // read, tiles of no size, layer data in an unknown form or corrupt). A
    // false result keeps the map held before the call; true replaces it.
    bool loadMap(const char* mapName);
    // Why the last load failed, in one line: the "Warning: " line that
    // refused it, or, for a file that cannot be read or parsed (which
    // prints nothing), "Error loading <map>: cannot be read or is not
    // well-formed XML" (JSON for a JSON map). Empty after a load that
    // succeeded and before any load.
    const std::string& problem() const { return m_Problem; }
    // Loads the map again when its file or a file it names (tilesets,
    // templates, pictures) has changed on disk since the load; true when the
    // new map took the old one's place (its layers as visible as the file
    // says, its animations at their first frames). A reload that fails keeps
    // the old map drawn and says why in problem(); it is tried again only
    // once one of those files changes again. Cheap enough to call every
    // frame: the files are looked at a few times a second
    // (quimbara::ReloadWatch).
    bool reloadIfChanged();

    // Draws the last tile layer.
    void draw();
    // Draws one tile layer (0 is the bottom one); nothing for an index outside.
    void drawLayer(int layer);
    // Draws every visible layer, bottom to top, at its map pixel coordinates.
    void drawAllLayers();
    // Draws only what can be seen in a view, a rectangle of map pixels: the
    // cells whose tiles reach into it, each layer shifted by its parallax
    // factor as the editor shifts it for a view there (see TMXRenderer.h).
    // The caller's own transform (a camera's translation) still applies.
    // Its cost follows the view, not the size of the map.
    void drawAllLayers(int viewX, int viewY, int viewW, int viewH);
    // Draws the top-level layers `first` to `last` (inclusive) of
    // getMap().layers through a view, exactly as drawAllLayers(viewX, viewY,
    // viewW, viewH) draws them: a group counts as one layer and is drawn
    // with its children, indices are clamped to the list, and first > last
    // draws nothing. drawLayers(0, k, ...), then a game's sprites, then
    // drawLayers(k + 1, n - 1, ...) puts the sprites between the layers.
    void drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH);
    // The same, through what a camera sees (its visibleRect, whole pixels
    // around it); the camera's apply() is the transform to draw them in.
    void drawAllLayers(const quimbara::Camera2D& camera);
    void drawLayers(int first, int last, const quimbara::Camera2D& camera);
    // Draws the visible layers from the one named `first` to the one named
    // `last`, both included, in the map's depth-first document order (names
    // at any depth; naming a group draws its children), each with what its
    // groups give it (offset, opacity, tint, parallax), exactly as
    // drawAllLayers(viewX, viewY, viewW, viewH) draws them: drawing from A
    // to X, then from the layer after X (after X's last layer, for a group)
    // to B, gives the picture of A to B, so a game puts its sprites under
    // roofs that sit inside a group. Of several layers sharing a name, the
    // first in document order is meant. A group spans itself and its
    // children, so the layers drawn run from where `first` begins to where
    // `last` ends: a group named `last` that holds `first` draws on to its
    // own last layer, a group named `first` that holds `last` draws from its
    // first child. False, drawing nothing, when a name is empty or unknown
    // or `first` begins after `last` ends; true otherwise, even when nothing
    // of them is in view.
    bool drawLayersBetween(const std::string& first, const std::string& last, int viewX, int viewY,
                           int viewW, int viewH);
    // The same, through what a camera sees (as drawLayers with a camera).
    bool drawLayersBetween(const std::string& first, const std::string& last,
                           const quimbara::Camera2D& camera);
    // Fills the map's picture (getPixelBounds) with the map's background
    // colour; nothing when the map has none.
    void drawBackground();
    // Advances every tile animation by that many milliseconds, as the
    // editor's clock does; after a load each animation shows its first frame.
    void update(int elapsedMs);
    // The rectangle, in map pixels, of the picture the editor exports for the
    // map: (0, 0, W, H) for a finite orthogonal map whose tiles stay in their
    // cells; grown by tiles that reach out of their cells and by layer
    // offsets, and starting at its tiles' top-left for an infinite map.
    // drawAllLayers() draws there: translate by (-x, -y) to put the picture
    // at the window's corner.
    void getPixelBounds(int& x, int& y, int& w, int& h) const;
    // Shows or hides every layer of that name (of any kind); hidden layers
    // are left out by drawAllLayers(). False when no layer has the name.
    bool setLayerVisible(const std::string& name, bool visible);

    // Number of tile layers.
    int getNumLayers() const { return static_cast<int>(m_State->tileLayers.size()); }
    // A tile layer's name; empty for an unnamed layer or an index outside.
    std::string getLayerName(int layer) const;
    // The index of the first tile layer of that name; -1 when there is none.
    int getLayerIndex(const std::string& name) const;

    // Top-left corner of a cell in world pixels, on an orthogonal grid
    // (getCellCenter gives a cell's middle on every orientation).
    void getCenter(int col, int row, float& x, float& y) const;
    // Tile number (gid - 1, flags masked off) of a cell of the last tile
    // layer; -1 for an empty cell or one outside the map.
    int getCell(int col, int row) const;
    // The same for any tile layer, chunked ones included (whose cells may
    // lie at negative columns and rows); -1 for a layer index outside too.
    int getCell(int layer, int col, int row) const;
    // A cell's gid with its flip flags (TMXGid.h); 0 for an empty cell, one
    // outside, or a layer index outside.
    uint32_t getGid(int layer, int col, int row) const;
    // Tile number of the cell under a world position; -1 as for getCell.
    int getCellFromWorld(float x, float y) const;
    // Cell under a world position, as the editor picks it on every
    // orientation (isometric, staggered and hexagonal cells too); on
    // orthogonal maps rounded down (x = -0.5 gives column -1).
    void convertWorldToCell(float x, float y, int& col, int& row) const;

    // ---- Cell shapes, world pixels, every orientation --------------------
    // Cells are where the editor places them on the map (its orientation,
    // stagger and tile size); a layer's offset is not added.
    // The middle of a cell's rectangle, diamond or hexagon.
    void getCellCenter(int col, int row, float& x, float& y) const;
    // A cell's corners clockwise from the top: 4 for orthogonal (top-left
    // first), isometric and staggered cells (top corner first), 6 for
    // hexagonal ones (see TMXGeometry::cellOutline).
    void getCellOutline(int col, int row, std::vector<std::pair<float, float>>& corners) const;

    // ---- Collision queries, world pixels ---------------------------------
    // A rectangle with a side that is not a finite number > 0 finds
    // nothing; so does a layer index outside or an unknown group. Results
    // replace what the vector held.
    // The non-empty cells (col, row) of a tile layer (counted as getCell
    // counts them) whose area overlaps the rectangle by more than an edge,
    // row by row from the top, each row left to right.
    void cellsIn(int layer, float x, float y, float w, float h,
                 std::vector<std::pair<int, int>>& cells) const;
    // The same, keeping only cells whose tile has that property set to
    // true (say "solid").
    void cellsIn(int layer, const std::string& property, float x, float y, float w, float h,
                 std::vector<std::pair<int, int>>& cells) const;
    // The collision objects of a cell's tile (its tileset's object group
    // for the tile), moved to where the cell's tile is drawn (tileset tile
    // offset included) and turned with the cell's flips; none for an empty
    // cell or a tile without shapes. See quimbara::placeTileObject.
    void tileShapes(int layer, int col, int row, std::vector<TMXObject>& shapes) const;
    // The objects of the first object group of that name, visible or not,
    // whose shape (rectangle, ellipse's box, polygon, polyline, point, text's
    // box, tile object's picture) overlaps the rectangle, rotation included;
    // in the group's order. The pointers live until the next load.
    void objectsIn(const std::string& group, float x, float y, float w, float h,
                   std::vector<const TMXObject*>& found) const;

    // Outlines the objects of the first object group of that name where the
    // editor shows them (see objectsIn), in the colour 0xAARRGGBB: polylines
    // open, points as small crosses. Drawn with quimbara::Shapes, in the
    // current transform.
    void drawObjectShapes(const std::string& group, uint32_t argb) const;

    // Size of a cell in pixels.
    int getTileWidth() const { return m_State->map.tileWidth; }
    int getTileHeight() const { return m_State->map.tileHeight; }
    int getNumMapColumns() const { return m_State->map.width; }
    int getNumMapRows() const { return m_State->map.height; }

    // The whole map as read: every layer (object groups, image layers and
    // groups too), tileset, object and property.
    const TMXMap& getMap() const { return m_State->map; }
    // The first layer of any kind with that name, depth first through
    // groups; null when there is none.
    const TMXLayer* findLayer(const std::string& name) const;
    // The objects of the first object group of that name; none when there is
    // no such group.
    const std::vector<TMXObject>& getObjects(const std::string& group) const;
    // The first object with that id, or with that name, in any object group;
    // null when there is none.
    const TMXObject* findObject(int id) const;
    const TMXObject* findObject(const std::string& name) const;
    // What the tileset says of a gid's tile (class, properties, animation,
    // collision shapes); null for a tile it says nothing of.
    const TMXTile* getTileData(uint32_t gid) const;
    // Properties of the map, of the first layer of that name, and of a gid's
    // tile; empty ones when there are none.
    const TMXProperties& getMapProperties() const { return m_State->map.properties; }
    const TMXProperties& getLayerProperties(const std::string& name) const;
    const TMXProperties& getTileProperties(uint32_t gid) const;

    // The first tileset's frame sheet; null after cleanup(). A successful
    // loadMap frees it for a new sheet that takes over its scale, rotation
    // and texture offsets (the new image resets pivot and mirror); a failed
    // one keeps it.
    CMultiImage* getTilesetImage() const { return m_State->renderer.firstSheet(); }
    // The first tileset's spacing and margin in pixels (0 without tilesets).
    int getTileSpacing() const;
    int getTilesetMargin() const;

private:
    // One loaded map: the model, what draws it, and its tile layers in the
    // order the layer indices count them. A load builds a new one and
    // replaces the old one only when it is complete.
    struct State {
        explicit State(std::unique_ptr<CMultiImage> firstSheet) : renderer(std::move(firstSheet)) {}
        TMXMap map;
        TMXRenderer renderer;
        std::vector<const TMXLayer*> tileLayers;
    };

    std::unique_ptr<CMultiImage> newFirstSheet() const;
    bool loadInto(const char* mapName, State& state);
    const TMXLayer* tileLayer(int layer) const;
    const TMXLayer* objectGroup(const std::string& name) const;
    void collectCells(int layer, float x, float y, float w, float h,
                      const std::function<bool(uint32_t gid)>& keep,
                      std::vector<std::pair<int, int>>& cells) const;

    std::unique_ptr<State> m_State;
    std::string m_Problem;
    quimbara::ReloadWatch m_Watch;
};

#endif
