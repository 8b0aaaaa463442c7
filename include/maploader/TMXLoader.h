#ifndef TMXLOADER_H
#define TMXLOADER_H

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "CMultiImage.h"

// Reads a tile map in the TMX format (one tileset embedded in the map, whose
// image is cut into frames, and layers of base64 tile numbers), keeps the
// tile grid, draws it with the tileset's frame sheet and answers questions
// about single cells. It walks the parsed document as a TinyXML visitor and
// writes what it reads to standard output.
//
// A cell holds a gid: 0 is empty, n >= 1 is frame n - 1 of the sheet. With
// several layers the last one is kept. Tileset images are opened at
// "data/maps/" + the image's source, relative to the working directory.
//
// The loader owns its frame sheet (the texture stays with the TextureManager)
// and frees it in cleanup() or, at the latest, when destroyed. Loading and
// drawing need a current OpenGL context. A second loadMap starts from an
// empty map; a file that cannot be read or parsed leaves the loader as it was.
class TMXLoader : public TiXmlVisitor {
public:
    // Creates the (empty) frame sheet and an empty grid.
    TMXLoader();
    // Frees the grid and the frame sheet if cleanup() has not.
    ~TMXLoader() override;

    TMXLoader(const TMXLoader&) = delete;
    TMXLoader& operator=(const TMXLoader&) = delete;

    // Frees the frame sheet; nothing is drawn afterwards. Harmless if repeated.
    void cleanup();

    // Reads, parses and walks the TMX file. False, printing nothing, when the
    // file cannot be read or is not well-formed XML; false after a "Warning: "
    // line when the map's size is refused.
    bool loadMap(const char* mapName);

    // Draws every non-empty cell whose gid names a frame of the sheet, with
    // the map's top-left corner at world (0, 0).
    void draw();

    // Top-left corner of a cell in world pixels (where draw places its tile).
    void getCenter(int col, int row, float& x, float& y);
    // Frame number (gid - 1) of a cell; -1 for an empty cell or one outside the map.
    int getCell(int col, int row);
    // Frame number of the cell under a world position; -1 as for getCell.
    int getCellFromWorld(float x, float y);
    // Cell under a world position, rounded down (x = -0.5 gives column -1).
    void convertWorldToCell(float x, float y, int& col, int& row);

    int getTileWidth() { return m_TileWidth; }
    int getTileHeight() { return m_TileHeight; }
    int getNumMapColumns() { return m_NumMapColumns; }
    int getNumMapRows() { return m_NumMapRows; }

    // The tileset's frame sheet; null after cleanup().
    CMultiImage* getTilesetImage() { return img_tileset.get(); }
    int getTileSpacing() { return m_TileSpacing; }
    int getTilesetMargin() { return m_TilesetMargin; }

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
    void startNewMap();
    void readMap(const TiXmlElement& elem);
    void readTileset(const TiXmlElement& elem);
    void readImage(const TiXmlElement& elem);
    void readData(const TiXmlElement& elem);
    void decode_and_store_map_data(const std::string& encoded_data);
    void printGrid();
    bool namesFrame(int gid);

    int m_TileWidth;
    int m_TileHeight;
    int m_TileSpacing;
    int m_TilesetMargin;
    int m_NumMapColumns;
    int m_NumMapRows;
    int m_TilesetRows;
    int m_TilesetCols;
    std::unique_ptr<CMultiImage> img_tileset;
    std::vector<std::vector<int>> m_LayerData;
    int m_SheetFrames;   // frames cut from this map's tileset image (0 if none)
    bool m_MapRefused;   // the map's size was refused: stop reading it
};

#endif
