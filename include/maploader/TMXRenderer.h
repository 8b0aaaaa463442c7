#ifndef TMXRENDERER_H
#define TMXRENDERER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../CMultiImage.h"
#include "MapPictures.h"
#include "TMXGeometry.h"
#include "TMXMap.h"

namespace quimbara {
class MapPainter;
class TextSetter;
struct LayerSpan;
}  // namespace quimbara

/// Draws a map model with OpenGL 1.1 as the map editor draws it: tile layers
/// in every orientation, image layers, tile objects, with each layer's
/// visibility, opacity, tint colour and offset composed through its groups,
/// and tile animations on the editor's clock. It loads the map's art (one
/// frame sheet per image tileset, one single-frame sheet per image-collection
/// tile and one image per image layer; the textures stay with the
/// TextureManager) and leaves every decision of what is drawn where to the
/// map painter (painter/MapPainter.h), whose quads it draws.
///
/// It keeps a reference to the map it was prepared for: the map must stay
/// where it is, unchanged but for layer visibility, while the renderer draws
/// it. Loading and drawing need a current OpenGL context. Everything is drawn
/// at its map pixel coordinates, under the caller's matrix, with the current
/// colour multiplied in. As a face's MapPictures, it is what TMXLoader's
/// MapCore loads a map's pictures into.
class TMXRenderer : public quimbara::MapPictures {
public:
    /// The first tileset is drawn with `firstSheet`, whose drawing settings
    /// (scale, rotation, mirror, texture offsets) a caller may have set; they
    /// apply to the tiles of tile layers drawn from it.
    explicit TMXRenderer(std::unique_ptr<CMultiImage> firstSheet);
    ~TMXRenderer() override;
    /// Draws the map's text objects with `setter` (see MapPainter); only
    /// before the map is prepared.
    void setTextSetter(quimbara::TextSetter* setter);

    TMXRenderer(const TMXRenderer&) = delete;
    TMXRenderer& operator=(const TMXRenderer&) = delete;

    /// Loads the sheet of the map's tileset `index` and cuts it as the model
    /// says. False when the image cannot be loaded (a tileset whose image
    /// holds no whole tile loads and draws nothing).
    bool loadTilesetImage(const TMXTileset& tileset, size_t index) override;
    /// Loads every image-collection tile's picture and every image layer's
    /// image; false, after a "Warning: " line whose text follows that prefix
    /// in `problem`, when one cannot be loaded.
    bool loadImages(const TMXMap& map, std::string& problem);
    /// Loads one image-collection tile's picture, or one image layer's
    /// image; false when it cannot be loaded.
    ///@{
    bool loadTileImage(const TMXImage& image) override;
    bool loadLayerImage(const TMXImage& image) override;
    ///@}
    /// The size of a picture in a format only SDL_image reads (TIFF, XPM,
    /// PCX, ...), which the renderer draws since it decodes with it.
    bool measureImage(const std::string& path, int& width, int& height) override;
    /// Settles what drawing needs from the whole map: its geometry, how far
    /// tiles reach out of their cells, and every animation at its first
    /// frame. Called once, after the loads.
    void prepare(const TMXMap& map) override;

    /// Draws one tile layer with its own look (offset, opacity and tint,
    /// composed through its groups), whether visible or not.
    void drawTileLayer(const TMXLayer& layer);
    /// Draws every visible layer of the map, bottom to top. Orthogonal tile
    /// layers come from the same compiled blocks a view of the whole picture
    /// uses, when the map needs no more blocks than are kept.
    void drawAll();
    /// Draws what can be seen of every visible layer in a view, a rectangle
    /// of map pixels: layers are shifted by their parallax factors as the
    /// editor shifts them for a view centred there (about the map's parallax
    /// origin), and only the cells whose tiles reach into the view are drawn.
    /// Orthogonal tile layers whose tiles stay within their cell's column are
    /// drawn from vertex arrays, compiled for blocks of 32 x 32 cells when a
    /// block is first seen and kept for the blocks seen lately (a view that
    /// needs more than are kept is drawn tile by tile); the others
    /// are drawn tile by tile, walking only the cells the view may see.
    /// Repeated image layers draw the copies in the view, and tile objects
    /// out of it are skipped. The cost follows the view, not the map.
    void drawView(double x, double y, double width, double height);
    /// The same for the map's top-level layers `first` to `last` (a group
    /// with its children), clamped to the list; nothing when first > last.
    /// Drawing a view's layers in several calls gives the picture of one
    /// drawView, so a game can draw its sprites between them.
    void drawViewLayers(int first, int last, double x, double y, double width, double height);
    /// The same for the layers from the one named `first` to the one named
    /// `last` in the map's depth-first document order (see
    /// quimbara::MapPainter::findSpan); false, drawing nothing, when the
    /// names give no such stretch.
    bool drawViewBetween(const std::string& first, const std::string& last, double x, double y,
                         double width, double height);
    /// Fills the picture's rectangle with the map's background colour, if any:
    /// with a clear of those pixels when the current matrices show the
    /// rectangle upright and nothing but the usual blending of an opaque
    /// colour acts on what is drawn (the same pixels, far faster), else with
    /// a quad.
    void drawBackground();
    /// Advances every tile animation by that many milliseconds.
    void advanceAnimations(int elapsedMs);

    /// The picture the editor exports for the map, in map pixels.
    TMXPixelRect pixelBounds() const;
    /// The map's geometry; only after prepare().
    const TMXGeometry& geometry() const;

    /// The first tileset's sheet; null after release().
    CMultiImage* firstSheet() const { return m_FirstSheet.get(); }
    /// Frees every sheet and image; nothing is drawn afterwards.
    void release();

private:
    struct Textures;

    void passFirstSheetLook();
    void paint(const double* view, int first, int last);
    void paint(const double* view, const quimbara::LayerSpan& span);
    template <typename Paint>
    void paintWith(const double* view, Paint paint);

    const TMXMap* m_Map = nullptr;
    std::unique_ptr<CMultiImage> m_FirstSheet;
    /// Every tileset's sheet but the first, the collection tiles' pictures
    /// and the image layers' pictures, in the order they were loaded.
    std::vector<std::unique_ptr<CImage>> m_Images;
    std::unique_ptr<Textures> m_Textures;
    std::unique_ptr<quimbara::MapPainter> m_Painter;
};

#endif
