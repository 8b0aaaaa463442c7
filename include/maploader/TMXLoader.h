#ifndef TMXLOADER_H
#define TMXLOADER_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "CMultiImage.h"
#include "TMXLayerData.h"

// Reads a tile map in the TMX format, keeps its layers of tile numbers, draws
// them with the tilesets' frame sheets and answers questions about single
// cells. It walks the parsed document as a TinyXML visitor and writes what it
// reads to standard output: ">>>" and the name of each element, the cut of
// each tileset image, and each layer's grid.
//
// What it reads: orthogonal maps; tilesets embedded in the map or kept in
// external .tsx files, each with one image, several of them told apart by
// their firstgid; layer data as XML tiles, CSV, or base64 (uncompressed, or
// compressed with zlib, gzip or zstd). A cell holds a gid: 0 is empty; with
// its top four bits (the flip flags) masked off, n >= 1 is tile n - firstgid
// of the tileset with the largest firstgid not above n, drawn flipped as the
// flags say. A tileset image's "trans" colour is drawn transparent.
//
// Paths: a tileset image named in the map and a .tsx file are opened at
// "data/maps/" + their source; an image named in a .tsx is relative to the
// .tsx's own folder. All are relative to the working directory.
//
// Cells lie on the map's tilewidth x tileheight grid (the first tileset's
// tile size when the map gives none), the map's top-left corner at world
// (0, 0). A tile larger or smaller than a cell has its bottom-left corner on
// the cell's, shifted by its tileset's tileoffset.
//
// draw(), getCell, getCellFromWorld and the printed grid are about the last
// layer; drawLayer and drawAllLayers reach every layer.
//
// The loader owns its frame sheets (the textures stay with the
// TextureManager) and frees them in cleanup() or, at the latest, when it is
// destroyed. Loading and drawing need a current OpenGL context. A second
// loadMap starts from an empty map; a load that fails for any reason (a file
// that cannot be read or parsed, a refused map or part of one) leaves the
// loader as it was, with the map it held before, or empty if it held none.
class TMXLoader : public TiXmlVisitor {
public:
    // Creates the (empty) first frame sheet, with no tilesets and no layers.
    TMXLoader();
    // Frees the layers and the frame sheets if cleanup() has not.
    ~TMXLoader() override;

    TMXLoader(const TMXLoader&) = delete;
    TMXLoader& operator=(const TMXLoader&) = delete;

    // Frees the frame sheets; no tile is drawn afterwards. Harmless if repeated.
    void cleanup();

    // Reads, parses and walks the TMX file. False, printing nothing, when the
    // file cannot be read or is not well-formed XML. False after a "Warning: "
    // line when the map or one of its parts is refused (a size that cannot be
    // allocated, an infinite map, a tileset file that cannot be read, tiles
    // of no size, layer data in an unknown form or corrupt). A false result
    // keeps the map held before the call; true replaces it.
    bool loadMap(const char* mapName);

    // Draws the last layer.
    void draw();
    // Draws one layer (0 is the bottom one); nothing for an index outside.
    void drawLayer(int layer);
    // Draws every layer, bottom to top.
    void drawAllLayers();

    // Number of layers read from the map.
    int getNumLayers() { return static_cast<int>(m_Layers.size()); }
    // A layer's name; empty for an unnamed layer or an index outside.
    std::string getLayerName(int layer);

    // Top-left corner of a cell in world pixels.
    void getCenter(int col, int row, float& x, float& y);
    // Tile number (gid - 1, flags masked off) of a cell of the last layer;
    // -1 for an empty cell or one outside the map.
    int getCell(int col, int row);
    // Tile number of the cell under a world position; -1 as for getCell.
    int getCellFromWorld(float x, float y);
    // Cell under a world position, rounded down (x = -0.5 gives column -1).
    void convertWorldToCell(float x, float y, int& col, int& row);

    // Size of a cell in pixels.
    int getTileWidth() { return m_TileWidth; }
    int getTileHeight() { return m_TileHeight; }
    int getNumMapColumns() { return m_NumMapColumns; }
    int getNumMapRows() { return m_NumMapRows; }

    // The first tileset's frame sheet; null after cleanup(). A successful
    // loadMap frees it for a new sheet that takes over its scale, rotation
    // and texture offsets (the new image resets pivot and mirror); a failed
    // one keeps it.
    CMultiImage* getTilesetImage() { return img_tileset.get(); }
    // The first tileset's spacing and margin in pixels (0 without tilesets).
    int getTileSpacing();
    int getTilesetMargin();

    bool VisitEnter(const TiXmlDocument& doc) override;
    bool VisitExit(const TiXmlDocument& doc) override;
    // Logs ">>>" and the element's name, then reads the elements it knows.
    bool VisitEnter(const TiXmlElement& elem, const TiXmlAttribute* attrib) override;
    bool VisitExit(const TiXmlElement& elem) override;
    bool Visit(const TiXmlDeclaration& dec) override;
    bool Visit(const TiXmlText& text) override;
    bool Visit(const TiXmlComment& comment) override;
    bool Visit(const TiXmlUnknown& unknown) override;

private:
    // One tileset: its tile geometry, where its gids start, and its sheet.
    struct Tileset {
        int firstGid = 1;
        int tileWidth = 0, tileHeight = 0, spacing = 0, margin = 0;
        int rows = 0, cols = 0;
        int offsetX = 0, offsetY = 0;
        int frames = 0;  // frames cut from its image; 0 while it has none
        CMultiImage* sheet = nullptr;
        std::unique_ptr<CMultiImage> ownSheet;  // every tileset's but the first
    };
    struct Layer {
        std::string name;
        TileGrid cells;
        bool hasData = false;  // its data element has been read
        bool refused = false;  // no cells: the layers' budget was spent
    };

    // The map a load replaces, kept aside until the new one is accepted.
    struct Earlier {
        int tileWidth = 0, tileHeight = 0, columns = 0, rows = 0;
        std::unique_ptr<CMultiImage> firstSheet;
        std::vector<Tileset> tilesets;
        std::vector<size_t> byFirstGid;
        std::vector<Layer> layers;
    };

    Earlier startNewMap();
    void restoreMap(Earlier& earlier);
    void finishMap();
    void refuseMap(const std::string& why);
    void refusePart(const std::string& why);
    void readMap(const TiXmlElement& elem);
    void readTileset(const TiXmlElement& elem);
    void readExternalTileset(Tileset& tileset, const std::string& source);
    bool readTilesetAttributes(const TiXmlElement& elem, Tileset& tileset);
    void readTileOffset(const TiXmlElement& elem, Tileset& tileset);
    Tileset* currentTileset(const TiXmlElement& elem);
    void readImage(const TiXmlElement& elem, Tileset& tileset, const std::string& folder);
    void loadSheet(const TiXmlElement& image, Tileset& tileset, const std::string& path,
                   int frames);
    Layer& newLayer(const std::string& name);
    void readData(const TiXmlElement& elem);
    bool decode_and_store_map_data(const TiXmlElement& data, Layer& layer, std::string& problem);
    void printGrid(const TileGrid& grid);
    const Tileset* tilesetFor(uint32_t gid);
    void drawTile(const Tileset& tileset, int frame, uint32_t gid, int col, int row);

    int m_TileWidth;
    int m_TileHeight;
    int m_NumMapColumns;
    int m_NumMapRows;
    std::unique_ptr<CMultiImage> img_tileset;
    std::vector<Tileset> m_Tilesets;   // in document order
    std::vector<size_t> m_ByFirstGid;  // tileset indices by ascending firstgid
    bool m_TilesetOpen;                // the latest tileset element may take an image
    std::vector<Layer> m_Layers;       // bottom to top
    size_t m_LayerCells;               // cells allocated for all layers
    int64_t m_TilesetFrames;           // frames cut for all tilesets
    bool m_MapRefused;                 // stop reading this map
    bool m_PartRefused;                // a tileset or layer was refused
};

#endif
