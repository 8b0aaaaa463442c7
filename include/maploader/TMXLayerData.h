#ifndef TMXLAYERDATA_H
#define TMXLAYERDATA_H

#include <string>
#include <vector>

#include <tinyxml.h>

// Decoding of a TMX layer's data element into a grid of gids, one function
// per form the data can take. The grid comes sized (rows x columns, filled
// with 0) and is filled row by row from its top-left cell; each gid is kept
// as the signed 32-bit value of its four bytes, flip flags included. A
// function that refuses its data returns false and says why in `problem`
// (to be written in a warning line); the grid may then hold part of the data
// and is for the caller to empty.

using TileGrid = std::vector<std::vector<int>>;

// Gids read four bytes at a time, least significant first. Data shorter than
// the grid leaves the cells it does not reach alone; bytes beyond the grid or
// short of a whole gid are ignored.
void storeLayerBytes(const std::vector<unsigned char>& bytes, TileGrid& grid);

// Base64 text, uncompressed (compression empty) or compressed with "zlib",
// "gzip" or "zstd". Compressed data must expand to exactly 4 bytes per cell;
// expansion stops there. False for an unknown compression, corrupt data or a
// wrong size.
bool decodeBase64Layer(const std::string& text, const std::string& compression, TileGrid& grid,
                       std::string& problem);

// Decimal gids separated by commas, with any white space around them. False
// for a value that is not a gid, or for fewer or more values than cells.
bool decodeCsvLayer(const std::string& text, TileGrid& grid, std::string& problem);

// <tile gid="..."/> children of the data element, a missing gid being 0.
// Tiles beyond the grid are ignored, cells without a tile stay 0. False for
// a gid that is not a number.
bool decodeTileElements(const TiXmlElement& data, TileGrid& grid, std::string& problem);

#endif
