#ifndef TMXLOADER_H
#define TMXLOADER_H

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "../CMultiImage.h"
#include "MapCore.h"
#include "MapGame.h"
#include "TMXMap.h"
#include "TMXRenderer.h"

namespace quimbara {
class Camera2D;
}

/// Loads a map written by the TMX map editor, draws its tile layers and
/// answers a game's questions about it: cells, layers, objects, properties
/// (the calls of quimbara::MapGame, which every map face shares).
/// The map is read whole into a model (TMXReader, see TMXReader.h for what it
/// reads, the paths it tries and the lines it writes), its images are loaded,
/// and only then does it replace the map held before (quimbara::MapCore).
///
/// The layers that draw() and drawLayer() count, and that getNumLayers() and
/// getLayerName() describe, are the map's tile layers in document order,
/// those inside groups included; draw(), getCell(col, row), getCellFromWorld
/// and the printed grid are about the last of them. A cell holds a gid: 0 is
/// empty; with its top four bits (the flip flags) masked off, n >= 1 is tile
/// n - firstgid of the tileset with the largest firstgid not above n, drawn
/// flipped as the flags say.
///
/// Cells lie on the map's tilewidth x tileheight grid (the first tileset's
/// tile size when the map gives none), the map's top-left corner at world
/// (0, 0). A tile larger or smaller than a cell has its bottom-left corner on
/// the cell's, shifted by its tileset's tileoffset.
///
/// The loader owns its frame sheets (the textures stay with the
/// TextureManager) and frees them in cleanup() or, at the latest, when it is
/// destroyed. Loading and drawing need a current OpenGL context. A load that
/// fails for any reason (a file that cannot be read or parsed, a refused map
/// or part of one, an image that cannot be loaded) leaves the loader as it
/// was, with the map it held before, or empty if it held none.
///
/// It stays a TiXmlVisitor for code written against earlier versions; it reads
/// nothing when walked by a caller.
class TMXLoader : public TiXmlVisitor, public quimbara::MapGame {
public:
    /// An empty map with an empty first frame sheet.
    TMXLoader();
    ~TMXLoader() override;

    TMXLoader(const TMXLoader&) = delete;
    TMXLoader& operator=(const TMXLoader&) = delete;

    /// Frees the frame sheets; no tile is drawn afterwards, while the map
    /// itself can still be queried. Harmless if repeated.
    void cleanup();

    /// Reads the map file and loads its images. False, printing nothing, when
    /// the file cannot be read or is not well-formed XML. False after a
    /// "Warning: " line when the map or one of its parts is refused (a size
    /// that cannot be allocated, a tileset, template or image that cannot be
    /// read, tiles of no size, layer data in an unknown form or corrupt). A
    /// false result keeps the map held before the call; true replaces it.
    bool loadMap(const char* mapName);
    /// The project whose property types each load applies to the map
    /// (quimbara::TMXProject, TMXReader::setProject); null (the default)
    /// for none. It takes effect from the next load.
    void setProject(std::shared_ptr<const quimbara::TMXProject> project);
    /// Why the last load failed, in one line: the "Warning: " line that
    /// refused it, or, for a file that cannot be read or parsed (which
    /// prints nothing), "Error loading <map>: cannot be read or is not
    /// well-formed XML" (JSON for a JSON map). Empty after a load that
    /// succeeded and before any load.
    const std::string& problem() const { return m_Problem; }
    /// Loads the map again when its file or a file it names (tilesets,
    /// templates, pictures) has changed on disk since the load; true when the
    /// new map took the old one's place (its layers as visible as the file
    /// says, its animations at their first frames). A reload that fails keeps
    /// the old map drawn and says why in problem(); it is tried again only
    /// once one of those files changes again. Cheap enough to call every
    /// frame: the files are looked at a few times a second
    /// (quimbara::ReloadWatch).
    bool reloadIfChanged();

    /// Draws the last tile layer.
    void draw();
    /// Draws one tile layer (0 is the bottom one); nothing for an index outside.
    void drawLayer(int layer);
    /// Draws every visible layer, bottom to top, at its map pixel coordinates.
    void drawAllLayers();
    /// Draws only what can be seen in a view, a rectangle of map pixels: the
    /// cells whose tiles reach into it, each layer shifted by its parallax
    /// factor as the editor shifts it for a view there (see TMXRenderer.h).
    /// The caller's own transform (a camera's translation) still applies.
    /// Its cost follows the view, not the size of the map.
    void drawAllLayers(int viewX, int viewY, int viewW, int viewH);
    /// Draws the top-level layers `first` to `last` (inclusive) of
    /// getMap().layers through a view, exactly as drawAllLayers(viewX, viewY,
    /// viewW, viewH) draws them: a group counts as one layer and is drawn
    /// with its children, indices are clamped to the list, and first > last
    /// draws nothing. drawLayers(0, k, ...), then a game's sprites, then
    /// drawLayers(k + 1, n - 1, ...) puts the sprites between the layers.
    void drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH);
    /// The same, through what a camera sees (its visibleRect, whole pixels
    /// around it); the camera's apply() is the transform to draw them in.
    ///@{
    void drawAllLayers(const quimbara::Camera2D& camera);
    void drawLayers(int first, int last, const quimbara::Camera2D& camera);
    ///@}
    /// Draws the visible layers from the one named `first` to the one named
    /// `last`, both included, in the map's depth-first document order (names
    /// at any depth; naming a group draws its children), each with what its
    /// groups give it (offset, opacity, tint, parallax), exactly as
    /// drawAllLayers(viewX, viewY, viewW, viewH) draws them: drawing from A
    /// to X, then from the layer after X (after X's last layer, for a group)
    /// to B, gives the picture of A to B, so a game puts its sprites under
    /// roofs that sit inside a group. Of several layers sharing a name, the
    /// first in document order is meant. A group spans itself and its
    /// children, so the layers drawn run from where `first` begins to where
    /// `last` ends: a group named `last` that holds `first` draws on to its
    /// own last layer, a group named `first` that holds `last` draws from its
    /// first child. False, drawing nothing, when a name is empty or unknown
    /// or `first` begins after `last` ends; true otherwise, even when nothing
    /// of them is in view.
    bool drawLayersBetween(const std::string& first, const std::string& last, int viewX, int viewY,
                           int viewW, int viewH);
    /// The same, through what a camera sees (as drawLayers with a camera).
    bool drawLayersBetween(const std::string& first, const std::string& last,
                           const quimbara::Camera2D& camera);
    /// Fills the map's picture (getPixelBounds) with the map's background
    /// colour; nothing when the map has none.
    void drawBackground();
    /// Advances every tile animation by that many milliseconds, as the
    /// editor's clock does; after a load each animation shows its first frame.
    void update(int elapsedMs);
    /// The rectangle, in map pixels, of the picture the editor exports for the
    /// map: (0, 0, W, H) for a finite orthogonal map whose tiles stay in their
    /// cells; grown by tiles that reach out of their cells and by layer
    /// offsets, and starting at its tiles' top-left for an infinite map.
    /// drawAllLayers() draws there: translate by (-x, -y) to put the picture
    /// at the window's corner.
    void getPixelBounds(int& x, int& y, int& w, int& h) const;
    /// Shows or hides every layer of that name (of any kind); hidden layers
    /// are left out by drawAllLayers(). False when no layer has the name.
    bool setLayerVisible(const std::string& name, bool visible);
    /// Draws the text objects of the maps loaded from now on with `setter`
    /// (a quimbara::MapTextSetter, from Quimbara::maptext), which must
    /// outlive them; null, as by default, leaves text objects out.
    void setTextSetter(quimbara::TextSetter* setter) { m_TextSetter = setter; }

    /// Top-left corner of a cell in world pixels, on an orthogonal grid
    /// (getCellCenter gives a cell's middle on every orientation).
    void getCenter(int col, int row, float& x, float& y) const;
    /// Tile number (gid - 1, flags masked off) of a cell of the last tile
    /// layer; -1 for an empty cell or one outside the map.
    int getCell(int col, int row) const;
    /// getCell(layer, col, row), getGid and the other game calls are
    /// MapGame's.
    using quimbara::MapGame::getCell;
    /// Tile number of the cell under a world position; -1 as for getCell.
    int getCellFromWorld(float x, float y) const;
    /// Outlines the objects of the first object group of that name where the
    /// editor shows them (see objectsIn), in the colour 0xAARRGGBB: polylines
    /// open, points as small crosses (objectOutlines' lines). Drawn with
    /// quimbara::Shapes, in the current transform.
    void drawObjectShapes(const std::string& group, uint32_t argb) const;

    /// The whole map as read: every layer (object groups, image layers and
    /// groups too), tileset, object and property.
    const TMXMap& getMap() const { return m_Core.map(); }
    /// The first tileset's frame sheet; null after cleanup(). A successful
    /// loadMap frees it for a new sheet that takes over its scale, rotation
    /// and texture offsets (the new image resets pivot and mirror); a failed
    /// one keeps it.
    CMultiImage* getTilesetImage() const { return renderer().firstSheet(); }
    /// The first tileset's spacing and margin in pixels (0 without tilesets).
    ///@{
    int getTileSpacing() const;
    int getTilesetMargin() const;
    ///@}

private:
    const quimbara::MapCore& mapCore() const override { return m_Core; }
    /// What draws the map held: the pictures its core holds.
    TMXRenderer& renderer() const { return *static_cast<TMXRenderer*>(m_Core.pictures()); }
    std::unique_ptr<CMultiImage> newFirstSheet() const;

    quimbara::MapCore m_Core;
    std::string m_Problem;
    quimbara::TextSetter* m_TextSetter = nullptr;
};

#endif
