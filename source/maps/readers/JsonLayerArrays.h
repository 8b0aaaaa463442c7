#ifndef JSONLAYERARRAYS_H
#define JSONLAYERARRAYS_H

#include <cstddef>
#include <vector>

#include "TMXLayerData.h"

// Keeping the layer data of a JSON document out of the parser's way.
//
// A map's layer arrays ("data": [1, 2, ...]) are most of its bytes, and the
// DOM parser builds a tape entry for every number in them. So before the
// parse, each "data" array made only of tile numbers (JSON unsigned integers
// up to 2^32 - 1, commas and blanks) is decoded straight into cells and its
// text replaced by a marker array "[k]", k counting the cut arrays from 0 in
// document order; the text after it moves up, so the parser sees a document
// without the numbers. A marker holds one value, so an array whose text is
// shorter than its marker stays in place.
//
// The reader then takes a one-element array of an unsigned integer under a
// "data" key as marker k, but only in a document that had arrays cut. That
// is unambiguous because every "data" array left in place in such a document
// cannot read as one: any whose text is a lone number (too short for its
// marker, or a number no cell holds) means the document is left whole. Keys
// are matched on their unescaped text, so a document with a backslash in
// any key is left whole too: "d\u0061ta" could name a data member.
//
// The document's validity, nesting and every other value are untouched: a
// cut array and its marker are both a plain array of numbers.
namespace tmxjson {

// The cells of the cut arrays: the array with marker [k] is the k-th.
using CutArrays = std::vector<TileCells>;

// Cuts the data arrays out of text[0, size), in place, and gives the
// document's new size. `cuts` gets the decoded arrays; when it stays empty
// the text is unchanged.
size_t cutDataArrays(char* text, size_t size, CutArrays& cuts);

// Whether documents are read with their data arrays cut (the default) or
// handed whole to the parser, for the process. A map reads the same either
// way; turning it off lets a test or fuzzer compare the two.
void setDataArraysAside(bool on);
bool dataArraysAside();

}  // namespace tmxjson

#endif
