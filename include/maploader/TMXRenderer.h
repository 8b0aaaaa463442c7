#ifndef TMXRENDERER_H
#define TMXRENDERER_H

#include <cstdint>
#include <memory>
#include <vector>

#include "CMultiImage.h"
#include "TMXMap.h"

// Draws a map model's tile layers with OpenGL: one frame sheet per image
// tileset, and one single-frame sheet per tile of an image collection. It
// keeps no copy of the map: every draw is given the model it was loaded
// for. Loading and drawing need a current OpenGL context; the textures stay
// with the TextureManager, the sheets are the renderer's.
//
// Cells lie on a cellWidth x cellHeight grid, the map's top-left corner at
// world (0, 0). A tile larger or smaller than a cell has its bottom-left
// corner on the cell's, shifted by its tileset's tile offset; flipped tiles
// are drawn flipped.
class TMXRenderer {
public:
    // The first tileset is drawn with `firstSheet`, whose drawing settings
    // (scale, rotation, texture offsets) a caller may have set.
    explicit TMXRenderer(std::unique_ptr<CMultiImage> firstSheet);

    TMXRenderer(const TMXRenderer&) = delete;
    TMXRenderer& operator=(const TMXRenderer&) = delete;

    // Loads the sheet of the map's tileset `index` and cuts it as the model
    // says. False when the image cannot be loaded (a tileset whose image
    // holds no whole tile loads and draws nothing).
    bool loadTilesetImage(const TMXTileset& tileset, size_t index);
    // Loads every image-collection tile's picture; false, after a warning,
    // when one cannot be loaded.
    bool loadCollections(const TMXMap& map);
    // Settles what drawing needs from the whole map: the cell size and the
    // order in which gids find their tileset.
    void prepare(const TMXMap& map);

    // Draws a tile layer of the map, finite or chunked, in rows from the top.
    void drawTileLayer(const TMXMap& map, const TMXLayer& layer);

    // The cell size: the map's, or the first tileset's when the map gives none.
    int cellWidth() const { return m_CellWidth; }
    int cellHeight() const { return m_CellHeight; }

    // The first tileset's sheet; null after release().
    CMultiImage* firstSheet() const { return m_FirstSheet.get(); }
    // Frees every sheet; nothing is drawn afterwards.
    void release();

private:
    // What draws one tileset: a sheet cut into its tiles, or one sheet per
    // tile of a collection (by the tile's place in TMXTileset::tiles).
    struct Art {
        CMultiImage* sheet = nullptr;
        std::unique_ptr<CMultiImage> ownSheet;  // every tileset's but the first
        int frames = 0;
        std::vector<std::unique_ptr<CMultiImage>> tileSheets;
    };

    Art& artFor(size_t index);
    const TMXTileset* tilesetFor(const TMXMap& map, uint32_t number, size_t& index) const;
    void drawCell(const TMXMap& map, uint32_t gid, int64_t col, int64_t row);
    void drawTile(CMultiImage& sheet, int frame, int width, int height, const TMXTileset& tileset,
                  uint32_t gid, int64_t col, int64_t row);

    std::unique_ptr<CMultiImage> m_FirstSheet;
    std::vector<Art> m_Art;              // by the map's tileset index
    std::vector<size_t> m_ByFirstGid;    // tileset indices by ascending firstGid
    int m_CellWidth = 0, m_CellHeight = 0;
};

#endif
