#include "TMXXml.h"
#include "Log.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "XmlNesting.h"

namespace tmxxml {
namespace {

// The parser reads a whole document into memory and recurses once per level
// of nesting; documents beyond these are refused before parsing.
constexpr std::uintmax_t kMaxDocumentBytes = std::uintmax_t(1) << 28;
constexpr int kMaxNesting = 256;
// Zero bytes after a document's end: more than the longest UTF-8 sequence.
constexpr size_t kPadding = 8;

enum class DocumentCheck { Unreadable, TooLarge, TooDeep, Fine };

// Whether a file can be handed to the parser: a regular file (a directory or
// a device would make it allocate without bound), not too large, and not
// nested too deeply.
DocumentCheck checkDocument(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return DocumentCheck::Unreadable;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) return DocumentCheck::Unreadable;
    if (size > kMaxDocumentBytes) return DocumentCheck::TooLarge;

    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return DocumentCheck::Unreadable;
    XmlNesting nesting;
    char buffer[1 << 16];
    size_t n;
    while (nesting.deepest() <= kMaxNesting && (n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        nesting.feed(buffer, n);
    std::fclose(file);
    return nesting.deepest() > kMaxNesting ? DocumentCheck::TooDeep : DocumentCheck::Fine;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The whole file as the parser needs it: line ends made "\n", and a few zero
// bytes after the end, since the parser steps over the bytes a UTF-8 lead
// byte announces without looking for the end of the text first.
bool readWhole(const std::string& path, std::string& text) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::error_code error;
    text.reserve(static_cast<size_t>(std::filesystem::file_size(path, error)) + kPadding);
    char buffer[1 << 16];
    size_t n;
    bool carriageReturn = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < n; ++i) {
            const char c = buffer[i];
            if (carriageReturn && c == '\n') {
                carriageReturn = false;
                continue;
            }
            carriageReturn = c == '\r';
            text += carriageReturn ? '\n' : c;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    text.append(kPadding, '\0');
    return !failed;
}

}  // namespace

Parse parseDocument(const std::string& path, TiXmlDocument& doc) {
    switch (checkDocument(path)) {
        case DocumentCheck::Unreadable: return Parse::Unreadable;
        case DocumentCheck::TooLarge:
            quimbara::log(quimbara::LogLevel::Warning, "Warning: " + path + " is larger than " +
                                                           std::to_string(kMaxDocumentBytes) +
                                                           " bytes; not read");
            return Parse::Refused;
        case DocumentCheck::TooDeep:
            quimbara::log(quimbara::LogLevel::Warning,
                          "Warning: " + path + " nests elements more than " +
                              std::to_string(kMaxNesting) + " deep; not read");
            return Parse::Refused;
        case DocumentCheck::Fine: break;
    }
    std::string text;
    if (!readWhole(path, text)) return Parse::Unreadable;
    // Text keeps its white space, as the editor keeps it (a property written
    // over several lines is several lines). The setting is the parser's
    // own, for the whole process: it is put back at once.
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UNKNOWN);
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    return doc.Error() ? Parse::Unreadable : Parse::Parsed;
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
