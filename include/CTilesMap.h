#ifndef CTILESMAP_H
#define CTILESMAP_H

#include <string>
#include <vector>

#include "CMultiImage.h"

/// A tile map read from a plain text file: a grid of tile numbers drawn with
/// the object's own frame sheet, from world position (0, 0), one frame per
/// cell. The file holds white-space separated tokens: a label word, the width,
/// a label word, the height, then width x height integers row by row from the
/// top row. File values count tiles from 1; each cell stores the file value
/// minus 1, the frame number (so a 0 in the file stores -1, an empty cell).
///
/// loadMap and loadTileMap may come in either order; draw shows tiles once
/// both have succeeded. Before the first successful loadMap the map is empty
/// (0 x 0). A successful loadMap replaces the map; a failed one leaves it as
/// it was. Drawing needs a current OpenGL context.
class CTilesMap : public CMultiImage {
public:
    CTilesMap();
    ~CTilesMap() override;

    /// Reads the map file. False when it cannot be opened (nothing printed),
    /// or, with a line naming the fault, when it cannot be read, ends before
    /// the last cell, holds a non-number where a number is due, has a width
    /// or height above 65536, or describes more cells than a map can index.
    /// A width or height of 0 or less holds no cells. On false the map is
    /// unchanged.
    bool loadMap(const char* nomeArq);
    /// Why the last loadMap failed, in one line: the line it printed, or for
    /// a file that cannot be opened, "Erro no mapa <file>: nao foi possivel
    /// abrir o arquivo". Empty after a load that succeeded and before any.
    const std::string& problem() const { return problema; }

    /// Loads the tile sheet (CMultiImage::loadMultiImage with the same
    /// arguments); its frame size is the size of a grid cell.
    bool loadTileMap(const char* nomeArq, int w, int h, int hSpace, int vSpace, int xIni, int yIni,
                     int column, int row, int total);

    /// Draws cell (lin, col) at (col x frame width, lin x frame height). Cells
    /// that name no frame of the sheet are left empty. The object's position
    /// ends at the last cell's.
    void draw() override;

    /// Writes "PrintMap...", "Print Map", one "Linha N: " line per row with
    /// the stored values in 4-character right-aligned fields, and
    /// "Print Map: END;" to standard output.
    void printMap() const;

    /// The stored value of the cell in row lin, column col; -1 outside the grid.
    int getTileNumber(int lin, int col) const;

    /// Columns and rows of the map as the last successful loadMap read them
    /// (0 before any).
    ///@{
    int getWidthTileMap() const { return widthTileMap; }
    int getHeightTileMap() const { return heightTileMap; }
    ///@}

private:
    bool refuse(const std::string& line);

    int widthTileMap;
    int heightTileMap;
    std::vector<int> map;
    std::string problema;
};

#endif
