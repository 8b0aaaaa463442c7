#ifndef TMXLAYERDATA_H
#define TMXLAYERDATA_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tinyxml.h>

namespace quimbara {

// Decoding of a TMX layer's (or chunk's) data element into its cells, one
// function per form the data can take. The cells come sized (rows x columns,
// filled with 0) and are filled row by row from the top-left one; each gid
// keeps its four bytes, flip flags included. A function that refuses its
// data returns false and says why in `problem` (to be written in a warning
// line); the cells may then hold part of the data and are for the caller to
// empty.

/// A tile layer's cells, row by row: one gid each, flip flags included.
using TileCells = std::vector<uint32_t>;

/// Gids read four bytes at a time, least significant first. Data shorter than
/// the cells leaves the cells it does not reach alone; bytes beyond the cells or
/// short of a whole gid are ignored.
void storeLayerBytes(const std::vector<unsigned char>& bytes, TileCells& cells);

/// Base64 text, uncompressed (compression empty) or compressed with "zlib",
/// "gzip" or "zstd". Compressed data must expand to exactly 4 bytes per cell;
/// expansion stops there. Uncompressed data may be shorter than the cells
/// unless `exactLength` asks for exactly 4 bytes per cell. False for an
/// unknown compression, corrupt data or a wrong size.
bool decodeBase64Layer(std::string_view text, const std::string& compression, TileCells& cells,
                       std::string& problem, bool exactLength = false);

/// Decimal gids separated by commas, with any white space around them. False
/// for a value that is not a gid, or for fewer or more values than cells.
bool decodeCsvLayer(std::string_view text, TileCells& cells, std::string& problem);

/// `<tile gid="..."/>` children of the data element, a missing gid being 0.
/// Tiles beyond the cells are ignored, cells without a tile stay 0. False for
/// a gid that is not a number.
bool decodeTileElements(const TiXmlElement& data, TileCells& cells, std::string& problem);

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TileCells = quimbara::TileCells;
using quimbara::storeLayerBytes;
using quimbara::decodeBase64Layer;
using quimbara::decodeCsvLayer;
using quimbara::decodeTileElements;
/// @endcond

#endif
