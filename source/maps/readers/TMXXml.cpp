#include "TMXXml.h"
#include "Log.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>

#include "XmlLayerText.h"
#include "XmlNesting.h"

namespace tmxxml {
namespace {

// The parser reads a whole document into memory and recurses once per level
// of nesting; documents beyond these are refused before parsing.
constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t(1) << 28;
constexpr int kMaxNesting = 256;
// Zero bytes after a document's end: more than the longest UTF-8 sequence.
constexpr size_t kPadding = 8;

// Whether the parser keeps layer data texts aside (setLayerTextsAside).
bool g_textsAside = true;

enum class SizeCheck { Unreadable, TooLarge, Fine };

// Whether a file can be read whole: a regular file (a directory or a device
// would make it allocate without bound), and not too large.
SizeCheck checkSize(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return SizeCheck::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return SizeCheck::Unreadable;
    return size > kMaxDocumentBytes ? SizeCheck::TooLarge : SizeCheck::Fine;
}

// How deeply the elements of the text read nest, its padding left out.
int nestingOf(const std::string& text) {
    XmlNesting nesting;
    nesting.feed(text.data(), text.size() - kPadding);
    return nesting.deepest();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Makes every line end "\n": "\r\n" and a lone "\r" alike. Text between
// carriage returns moves in blocks.
void unifyLineEnds(std::string& text) {
    size_t in = text.find('\r');
    if (in == std::string::npos) return;
    size_t out = in;
    while (in < text.size()) {
        // text[in] is '\r'.
        text[out++] = '\n';
        in += in + 1 < text.size() && text[in + 1] == '\n' ? 2 : 1;
        size_t next = text.find('\r', in);
        if (next == std::string::npos) next = text.size();
        std::memmove(&text[out], &text[in], next - in);
        out += next - in;
        in = next;
    }
    text.resize(out);
}

// The whole file as the parser needs it: line ends made "\n", and a few zero
// bytes after the end, since the parser steps over the bytes a UTF-8 lead
// byte announces without looking for the end of the text first. Read in one
// piece of the size the file has, growing should it grow meanwhile.
bool readWhole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::error_code error;
    const std::uintmax_t expected = std::filesystem::file_size(path, error);
    // Room for the padding too, which also lets the last read see the end.
    text.resize((error ? 0 : static_cast<size_t>(expected)) + kPadding);
    size_t have = 0;
    for (;;) {
        if (have == text.size()) text.resize(text.size() * 2);
        const size_t n = std::fread(&text[have], 1, text.size() - have, file);
        if (n == 0) break;
        have += n;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    text.resize(have);
    unifyLineEnds(text);
    text.append(kPadding, '\0');
    return !failed;
}

// Whether a lower-cased declaration's encoding is UTF-8 or not given.
bool namesUtf8OrNothing(const std::string& declaration) {
    const size_t name = declaration.find("encoding");
    if (name == std::string::npos) return true;
    size_t p = name + 8;
    while (p < declaration.size() && (isBlank(declaration[p]) || declaration[p] == '=')) ++p;
    if (p >= declaration.size() || (declaration[p] != '"' && declaration[p] != '\'')) return true;
    const size_t end = declaration.find(declaration[p], p + 1);
    const std::string value =
        declaration.substr(p + 1, end == std::string::npos ? end : end - p - 1);
    return value.empty() || value == "utf-8" || value == "utf8";
}

// The parser reads a document as UTF-8 when it starts with a byte-order
// mark, or when its first declaration, before the root element, names UTF-8
// or no encoding; byte by byte otherwise. Only a declaration that plainly
// names another encoding, or no declaration at all, counts as byte by byte
// here: in doubt, UTF-8.
bool readAsUtf8(const std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
    size_t p = 0;
    while ((p = text.find('<', p)) != std::string::npos) {
        if (text.compare(p, 4, "<!--") == 0) {
            p = text.find("-->", p);
        } else if (text.compare(p, 2, "<!") == 0) {
            p = text.find('>', p);
        } else if (text.compare(p, 2, "<?") == 0) {
            const size_t end = text.find("?>", p);
            std::string declaration = text.substr(p, end == std::string::npos ? end : end - p);
            for (char& c : declaration)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (declaration.compare(0, 5, "<?xml") == 0 &&
                (declaration.size() == 5 || isBlank(declaration[5])))
                return namesUtf8OrNothing(declaration);
            p = end;
        } else {
            return false;  // the root element, with no declaration before it
        }
        if (p == std::string::npos) return true;
        ++p;
    }
    return false;
}

// How many bytes the parser takes as one character from a UTF-8 lead byte.
int utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

// Reading UTF-8, the parser takes the bytes a lead byte announces as one
// character whatever they are: a lead byte without its continuation bytes
// would hide a '<', a quote or a comment's end from it, so that it would see
// another structure than the one measured before parsing (elements nested
// far deeper). Such lead bytes become '?'; well-formed text is unchanged.
// Runs of ASCII, most of a map, are passed over eight bytes at a time.
void replaceBrokenLeadBytes(std::string& text) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    for (size_t i = 0; i < text.size(); ++i) {
        uint64_t word;
        while (i + sizeof word <= text.size() &&
               (std::memcpy(&word, text.data() + i, sizeof word), (word & kHighBits) == 0))
            i += sizeof word;
        if (i == text.size()) break;
        const int length = utf8Length(static_cast<unsigned char>(text[i]));
        bool whole = i + size_t(length) <= text.size();
        for (int k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + size_t(k)]) & 0xC0) == 0x80;
        if (whole)
            i += size_t(length - 1);
        else
            text[i] = '?';
    }
}

}  // namespace

Parse parseDocument(const std::string& path, Document& document, std::string& refusal) {
    switch (checkSize(path)) {
        case SizeCheck::Unreadable: return Parse::Unreadable;
        case SizeCheck::TooLarge:
            refusal =
                path + " is larger than " + std::to_string(kMaxDocumentBytes) + " bytes; not read";
            quimbara::log(quimbara::LogLevel::Warning, "Warning: " + refusal);
            return Parse::Refused;
        case SizeCheck::Fine: break;
    }
    std::string& text = document.m_Bytes;
    if (!readWhole(path, text)) return Parse::Unreadable;
    if (nestingOf(text) > kMaxNesting) {
        refusal =
            path + " nests elements more than " + std::to_string(kMaxNesting) + " deep; not read";
        quimbara::log(quimbara::LogLevel::Warning, "Warning: " + refusal);
        return Parse::Refused;
    }
    if (readAsUtf8(text)) replaceBrokenLeadBytes(text);
    // Text keeps its white space, as the editor keeps it (a property written
    // over several lines is several lines). The setting is the parser's
    // own, for the whole process: it is put back at once.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    if (!g_textsAside || !document.parseWithTextsAside()) document.parseWhole();
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    return document.m_Tree.Error() ? Parse::Unreadable : Parse::Parsed;
}

void setLayerTextsAside(bool on) { g_textsAside = on; }

// Parses the document with its layer data texts cut out. False, with the
// tree and the texts cleared, whenever the cut document does not read as
// the whole one would (see XmlLayerText.h).
bool Document::parseWithTextsAside() {
    const std::vector<TextSpan> texts = findLayerTexts(m_Bytes);
    if (texts.empty()) return false;
    const std::string marked = withMarkers(m_Bytes, texts);
    if (marked.empty()) return false;
    m_Tree.Parse(marked.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    if (!m_Tree.Error() && findMarkers(m_Tree, m_Bytes, texts, m_Aside)) return true;
    m_Tree = TiXmlDocument();
    m_Aside.clear();
    return false;
}

void Document::parseWhole() { m_Tree.Parse(m_Bytes.c_str(), nullptr, TIXML_ENCODING_UNKNOWN); }

std::optional<std::string_view> Document::firstText(const TiXmlElement& elem) const {
    const TiXmlNode* child = elem.FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    if (text == nullptr) return std::nullopt;
    const auto at = std::lower_bound(m_Aside.begin(), m_Aside.end(), child,
                                     [](const auto& entry, const TiXmlNode* node) {
                                         return std::less<const TiXmlNode*>()(entry.first, node);
                                     });
    if (at != m_Aside.end() && at->first == child) return at->second;
    return std::string_view(text->ValueStr());
}

int readInt(const TiXmlElement& elem, const char* name, int fallback) {
    const char* s = elem.Attribute(name);
    if (s == nullptr) return fallback;
    while (isBlank(*s)) ++s;
    const bool negative = *s == '-';
    if (*s == '-' || *s == '+') ++s;
    int64_t value = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        value = std::min<int64_t>(value * 10 + (*s - '0'), int64_t(INT_MAX) + 1);
    if (negative) return static_cast<int>(-value);
    return static_cast<int>(std::min<int64_t>(value, INT_MAX));
}

double readDouble(const TiXmlElement& elem, const char* name, double fallback) {
    const char* s = elem.Attribute(name);
    if (s == nullptr) return fallback;
    char* end = nullptr;
    const double value = std::strtod(s, &end);
    // NaN and infinities would spread through every position computed later.
    if (end == s || value != value || value > 1e300 || value < -1e300) return fallback;
    return value;
}

bool readBool(const TiXmlElement& elem, const char* name, bool fallback) {
    const char* s = elem.Attribute(name);
    if (s == nullptr) return fallback;
    const std::string text = s;
    return text == "1" || text == "true";
}

std::string readText(const TiXmlElement& elem, const char* name) {
    const char* s = elem.Attribute(name);
    return s != nullptr ? s : "";
}

const std::string* elementText(const TiXmlElement& elem) {
    const TiXmlNode* child = elem.FirstChild();
    const TiXmlText* text = child != nullptr ? child->ToText() : nullptr;
    return text != nullptr ? &text->ValueStr() : nullptr;
}

std::optional<uint32_t> parseColour(const std::string& text) {
    const size_t start = !text.empty() && text[0] == '#' ? 1 : 0;
    const size_t digits = text.size() - start;
    if (digits != 6 && digits != 8) return std::nullopt;
    uint32_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(digit);
    }
    return digits == 6 ? value | 0xFF000000u : value;
}

std::optional<uint32_t> readColour(const TiXmlElement& elem, const char* name) {
    const char* s = elem.Attribute(name);
    return s != nullptr ? parseColour(s) : std::nullopt;
}

}  // namespace tmxxml
