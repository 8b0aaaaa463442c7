#include "XmlLayerText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

namespace tmxxml {
namespace {

constexpr size_t npos = std::string_view::npos;
constexpr char kMarkerEnd = '\r';

std::string marker(size_t index) { return kMarkerEnd + std::to_string(index) + kMarkerEnd; }

// The position just past the next `what` from `from`; npos when there is none.
size_t after(std::string_view document, std::string_view what, size_t from) {
    const size_t at = document.find(what, from);
    return at == npos ? npos : at + what.size();
}

bool isNameChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}

// The '>' that ends a tag whose attributes start at `from`, quoted values
// skipped; npos when the document ends first.
size_t tagEnd(std::string_view document, size_t from) {
    for (size_t p = from; p < document.size(); ++p) {
        const char c = document[p];
        if (c == '>') return p;
        if (c == '"' || c == '\'') {
            p = document.find(c, p + 1);
            if (p == npos) return npos;
        }
    }
    return npos;
}

bool allAscii(std::string_view text) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & kHighBits) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

// Text the parser copies byte for byte into a node of its own: ASCII (no
// multi-byte character to reassemble), no entity, not blank.
bool isPlainText(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return !isBlank(c); }) &&
           text.find('&') == npos && allAscii(text);
}

// The text from `start` (just past a start tag) to the next '<', when it
// can be cut; empty otherwise.
TextSpan textAt(std::string_view document, size_t start) {
    const size_t end = document.find('<', start);
    if (end == npos || !isPlainText(document.substr(start, end - start))) return {};
    return {start, end - start};
}

// Reads the start tag at `open` (its '<'), recording the text after it when
// it opens a data or chunk element. Returns where the scan goes on.
size_t readStartTag(std::string_view document, size_t open, std::vector<TextSpan>& texts) {
    size_t nameEnd = open + 1;
    while (nameEnd < document.size() && isNameChar(document[nameEnd])) ++nameEnd;
    const std::string_view name = document.substr(open + 1, nameEnd - open - 1);
    const size_t close = tagEnd(document, nameEnd);
    if (close == npos) return npos;
    if ((name == "data" || name == "chunk") && document[close - 1] != '/') {
        const TextSpan text = textAt(document, close + 1);
        if (text.size > 0) texts.push_back(text);
    }
    return close + 1;
}

// The index a marker text stands for; false when the text is no marker.
bool readMarker(const std::string& value, size_t limit, size_t& index) {
    index = 0;
    for (size_t i = 1; i + 1 < value.size() && index < limit; ++i) {
        if (value[i] < '0' || value[i] > '9') return false;
        index = index * 10 + size_t(value[i] - '0');
    }
    return index < limit && value == marker(index);
}

bool isUnderLayerElement(const TiXmlNode& node) {
    const TiXmlNode* parent = node.Parent();
    const TiXmlElement* elem = parent != nullptr ? parent->ToElement() : nullptr;
    return elem != nullptr && (elem->ValueStr() == "data" || elem->ValueStr() == "chunk");
}

// The node after `node` in document order, children first.
const TiXmlNode* nextInDocument(const TiXmlNode* node) {
    if (node->FirstChild() != nullptr) return node->FirstChild();
    while (node != nullptr && node->NextSibling() == nullptr) node = node->Parent();
    return node != nullptr ? node->NextSibling() : nullptr;
}

}  // namespace

std::vector<TextSpan> findLayerTexts(std::string_view document) {
    document = document.substr(0, document.find('\0'));
    std::vector<TextSpan> texts;
    size_t p = 0;
    while (p != npos && (p = document.find('<', p)) != npos) {
        const std::string_view rest = document.substr(p);
        if (rest.compare(0, 4, "<!--") == 0)
            p = after(document, "-->", p + 4);
        else if (rest.compare(0, 9, "<![CDATA[") == 0)
            p = after(document, "]]>", p + 9);
        else if (rest.size() > 1 && (rest[1] == '!' || rest[1] == '?' || rest[1] == '/'))
            p = after(document, ">", p + 2);
        else
            p = readStartTag(document, p, texts);
    }
    return texts;
}

std::string withMarkers(std::string_view document, const std::vector<TextSpan>& texts) {
    size_t cut = 0;
    for (const TextSpan& text : texts) cut += text.size;
    std::string marked;
    marked.reserve(document.size() - cut + texts.size() * 12);
    size_t from = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        marked.append(document.substr(from, texts[i].start - from));
        marked += marker(i);
        from = texts[i].start + texts[i].size;
    }
    marked.append(document.substr(from));
    // A character reference could spell a marker.
    if (marked.find("&#") != npos) return std::string();
    return marked;
}

bool findMarkers(const TiXmlDocument& tree, std::string_view document,
                 const std::vector<TextSpan>& texts,
                 std::vector<std::pair<const TiXmlNode*, std::string_view>>& found) {
    found.clear();
    std::vector<bool> seen(texts.size(), false);
    for (const TiXmlNode* node = tree.FirstChild(); node != nullptr; node = nextInDocument(node)) {
        const TiXmlText* text = node->ToText();
        if (text == nullptr || text->ValueStr().empty() || text->ValueStr()[0] != kMarkerEnd)
            continue;
        size_t index = 0;
        if (!readMarker(text->ValueStr(), texts.size(), index) || seen[index] ||
            !isUnderLayerElement(*text))
            return false;
        seen[index] = true;
        found.emplace_back(text, document.substr(texts[index].start, texts[index].size));
    }
    if (found.size() != texts.size()) return false;
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::less<const TiXmlNode*>()(a.first, b.first);
    });
    return true;
}

}  // namespace tmxxml
