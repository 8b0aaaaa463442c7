#ifndef XMLLAYERTEXT_H
#define XMLLAYERTEXT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tinyxml.h>

// Keeping the layer data of an XML document out of the parser's way.
//
// TinyXML copies text one character at a time and tracks the line and
// column of every byte it passes; a map's layer data is most of its bytes.
// So the texts of data and chunk elements are cut out before parsing, each
// replaced by a short marker: "\r", its number, "\r". Line ends are all "\n"
// by then, so a '\r' in the parsed tree comes from a marker, or from a
// character reference, which is why a document holding "&#" outside the
// cut texts is not cut at all.
//
// Only plain text is cut: printable or control ASCII, without '&' (no
// entity to decode) and not blank (a blank text makes no node), running
// from the '>' of the element's start tag to the next '<'. The parser then
// reads the cut text and its marker alike: a text node made of those exact
// bytes, its first child. Finding the elements needs no exact knowledge of
// the parser's grammar: a marker the scan put anywhere else (in a comment,
// an attribute value, another text) is not found as a text node of its own
// under a data or chunk element, and the caller then parses the whole
// document instead.
namespace tmxxml {

// White space as the parser tells it (isspace in the "C" locale).
inline bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A stretch of the document: where it starts and how many bytes it has.
struct TextSpan {
    size_t start = 0;
    size_t size = 0;
};

// The layer data texts of a document that may be cut, in document order.
// The document ends at its first zero byte, as it does for the parser.
std::vector<TextSpan> findLayerTexts(std::string_view document);

// The document with each text replaced by its marker; empty when the
// document holds "&#" outside the texts.
std::string withMarkers(std::string_view document, const std::vector<TextSpan>& texts);

// Finds the marker of every text in the parsed tree, each the whole value of
// a text node under a data or chunk element, and pairs each node with its
// text. False when a marker is missing, elsewhere, or found twice.
bool findMarkers(const TiXmlDocument& tree, std::string_view document,
                 const std::vector<TextSpan>& texts,
                 std::vector<std::pair<const TiXmlNode*, std::string_view>>& found);

}  // namespace tmxxml

#endif
