#ifndef TMXXML_H
#define TMXXML_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tinyxml.h>

// Reading the editor's XML files safely: a document is checked before the
// recursive parser sees it, and attributes are read without trusting them.
namespace tmxxml {

enum class Parse { Parsed, Unreadable, Refused };

// A parsed document. The texts of its data and chunk elements (layer data,
// most of a map's bytes) may have been kept out of the parser's way: the
// tree then holds a short marker in their place, and firstText gives the
// text itself, straight from the bytes read.
class Document {
public:
    const TiXmlDocument& tree() const { return m_Tree; }
    const TiXmlElement* root() const { return m_Tree.RootElement(); }

    // The element's first child when it is text, as the parser gives it;
    // nothing when the element has no child or its first child is not text.
    std::optional<std::string_view> firstText(const TiXmlElement& elem) const;

private:
    friend Parse parseDocument(const std::string& path, Document& document, std::string& refusal);
    bool parseWithTextsAside();
    void parseWhole();

    std::string m_Bytes;  // the document as the parser reads it
    TiXmlDocument m_Tree;
    // The marker nodes, sorted, and the text each stands for in m_Bytes.
    std::vector<std::pair<const TiXmlNode*, std::string_view>> m_Aside;
};

// Parses a document after checking that it is a regular file, not too large
// and not nested too deeply. A refused document says why in a "Warning: "
// line, whose text follows that prefix in `refusal`; one that cannot be
// read or parsed says nothing.
Parse parseDocument(const std::string& path, Document& document, std::string& refusal);

// Whether parseDocument keeps layer data texts out of the parser's way (the
// default) or hands the parser the whole document, for the process. The
// tree read either way is the same; turning it off lets a test or fuzzer
// compare the two.
void setLayerTextsAside(bool on);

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
