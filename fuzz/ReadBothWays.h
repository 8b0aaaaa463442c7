#ifndef READBOTHWAYS_H
#define READBOTHWAYS_H

#include <string>

// Reads a map file twice with TMXReader: its layer data kept out of the
// parser's way, as the reader does by default, and the whole document
// handed to the parser. The two reads must agree in everything: the result,
// the reason for a refusal, every line written and the whole model
// (compared field by field); else the run stops (abort, with the first
// differences on standard error).
namespace fuzzsupport {

// A TMX file: data and chunk texts cut before TinyXML parses the rest.
void checkTextsAsideReadAsWhole(const std::string& path);

// A JSON map: data arrays of tile numbers cut before simdjson parses the rest.
void checkArraysAsideReadAsWhole(const std::string& path);

}  // namespace fuzzsupport

#endif
