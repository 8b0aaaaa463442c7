#ifndef TMXXML_H
#define TMXXML_H

#include <cstdint>
#include <optional>
#include <string>

#include <tinyxml.h>

// Reading the editor's XML files safely: a document is checked before the
// recursive parser sees it, and attributes are read without trusting them.
namespace tmxxml {

enum class Parse { Parsed, Unreadable, Refused };

// Parses a document after checking that it is a regular file, not too large
// and not nested too deeply. A refused document says why in a "Warning: "
// line, whose text follows that prefix in `refusal`; one that cannot be
// read or parsed says nothing.
Parse parseDocument(const std::string& path, TiXmlDocument& doc, std::string& refusal);

// An integer read the way atoi does (leading blanks, a sign, digits up to
// the first other character; no number gives 0), saturating instead of
// overflowing. An absent attribute gives `fallback`.
int readInt(const TiXmlElement& elem, const char* name, int fallback = 0);
// A decimal number; an absent or unreadable attribute gives `fallback`.
double readDouble(const TiXmlElement& elem, const char* name, double fallback = 0);
// "1" or "true" (any other value is false); absent gives `fallback`.
bool readBool(const TiXmlElement& elem, const char* name, bool fallback);
// A text attribute, empty when absent.
std::string readText(const TiXmlElement& elem, const char* name);
// The text of an element whose first child is text, without copying it.
const std::string* elementText(const TiXmlElement& elem);

// "rrggbb" or "aarrggbb", with or without '#', as 0xAARRGGBB (alpha ff for
// six digits); nothing for any other text.
std::optional<uint32_t> parseColour(const std::string& text);
// A colour attribute; nothing when absent or not a colour.
std::optional<uint32_t> readColour(const TiXmlElement& elem, const char* name);

}  // namespace tmxxml

#endif
