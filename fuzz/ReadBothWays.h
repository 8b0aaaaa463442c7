#ifndef READBOTHWAYS_H
#define READBOTHWAYS_H

#include <string>

// Reads a TMX file twice with TMXReader: its layer data texts kept out of
// the XML parser's way, as the reader does by default, and the whole
// document handed to the parser. The two reads must agree in everything: the
// result, the reason for a refusal, every line written and the whole model
// (compared field by field); else the run stops (abort, with the first
// differences on standard error).
namespace fuzzsupport {

void checkTextsAsideReadAsWhole(const std::string& path);

}  // namespace fuzzsupport

#endif
