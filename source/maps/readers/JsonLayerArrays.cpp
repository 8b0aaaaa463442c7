#include "JsonLayerArrays.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tmxjson {
namespace {

constexpr size_t npos = std::string_view::npos;
constexpr char kBlanks[] = " \t\n\r";
// What a lone JSON number is made of, with blanks around it.
constexpr char kNumberText[] = " \t\n\r0123456789+-.eE";

// Whether the parser keeps data arrays aside (setDataArraysAside).
bool g_arraysAside = true;

// An array in the document: from its '[' to just past its ']'.
struct Span {
    size_t start = 0;
    size_t end = 0;
};

// White space as JSON has it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipBlanks(std::string_view doc, size_t from) {
    while (from < doc.size() && isBlank(doc[from])) ++from;
    return from;
}

// The quote closing the string opened at `open`: the next one not escaped
// by an odd run of backslashes. npos when the document ends first.
size_t closingQuote(std::string_view doc, size_t open) {
    for (size_t quote = doc.find('"', open + 1); quote != npos; quote = doc.find('"', quote + 1)) {
        size_t backslashes = 0;
        while (doc[quote - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 0) return quote;
    }
    return npos;
}

std::string marker(size_t index) { return "[" + std::to_string(index) + "]"; }

// ---- Tile numbers ---------------------------------------------------------------
//
// A loop over a number's digits mispredicts its end at nearly every number
// of a layer, gids being of mixed lengths. So up to seven digits are read
// at once, as the bytes of one little-endian word.

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
constexpr uint64_t kEachByte = 0x0101010101010101u;

// The bytes of `word` that are not ASCII digits, each nonzero. A byte past
// 0xF9 carries into the next one up, but is itself no digit, so the first
// flagged byte is always right.
uint64_t nonDigitBytes(uint64_t word) {
    const uint64_t high = word & (0xF0 * kEachByte);
    const uint64_t highAfterSix = (word + 0x06 * kEachByte) & (0xF0 * kEachByte);
    return (high ^ (0x30 * kEachByte)) | (highAfterSix ^ (0x30 * kEachByte));
}

// The value of eight digit values (0 to 9), one a byte, the lowest byte
// the most significant digit: pairs, then fours, then all eight combined.
uint32_t eightDigits(uint64_t digits) {
    digits = ((digits & (0x0F * kEachByte)) * (10 * 256 + 1)) >> 8;
    digits = ((digits & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
    return uint32_t(((digits & 0x0000FFFF0000FFFFu) * ((uint64_t(10000) << 32) + 1)) >> 32);
}

// One tile number at `p`: a JSON unsigned integer (no leading zero) up to
// 2^32 - 1. False for anything else.
bool readTileNumberByDigit(const char*& p, const char* stop, uint32_t& value) {
    const char* const first = p;
    uint64_t number = 0;
    while (p != stop && isDigit(*p)) {
        number = number * 10 + uint64_t(*p++ - '0');
        if (number > UINT32_MAX) return false;
    }
    if (p == first || (*first == '0' && p - first > 1)) return false;  // none, or a leading zero
    value = static_cast<uint32_t>(number);
    return true;
}

// The same, at once when fewer than eight digits are followed by other
// text within the document (which ends at `documentEnd`). The array's ']'
// comes before `stop`'s text could, so no digit past it is read.
bool readTileNumber(const char*& p, const char* stop, const char* documentEnd, uint32_t& value) {
    if (!kLittleEndian || documentEnd - p < 8) return readTileNumberByDigit(p, stop, value);
    uint64_t word = 0;
    std::memcpy(&word, p, sizeof word);
    const uint64_t others = nonDigitBytes(word);
    if (others == 0) return readTileNumberByDigit(p, stop, value);
    const int digits = __builtin_ctzll(others) / 8;
    if (digits == 0 || (*p == '0' && digits > 1)) return false;  // none, or a leading zero
    value = eightDigits((word - 0x30 * kEachByte) << (64 - 8 * digits));
    p += digits;
    return true;
}

// The commas in [p, stop), counted a block at a time in bytes, which the
// compiler turns into wide compares.
size_t countCommas(const char* p, const char* stop) {
    constexpr size_t kBlock = 255;  // what a byte counter holds
    size_t total = 0;
    for (; stop - p >= ptrdiff_t(kBlock); p += kBlock) {
        uint8_t inBlock = 0;
        for (size_t i = 0; i < kBlock; ++i) inBlock += uint8_t(p[i] == ',');
        total += inBlock;
    }
    return total + size_t(std::count(p, stop, ','));
}

// Decodes the array from `open` to its ']' at `close` when it holds tile
// numbers and nothing else, one or more.
bool decodeTileNumbers(std::string_view doc, size_t open, size_t close, TileCells& cells) {
    const char* p = doc.data() + open + 1;
    const char* const stop = doc.data() + close;
    const char* const documentEnd = doc.data() + doc.size();
    // Every number but the last is followed by a comma, so the commas size
    // the cells before any is decoded.
    cells.resize(countCommas(p, stop) + 1);
    uint32_t* next = cells.data();
    for (;;) {
        while (p != stop && isBlank(*p)) ++p;
        if (!readTileNumber(p, stop, documentEnd, *next++)) return false;
        while (p != stop && isBlank(*p)) ++p;
        if (p == stop) break;
        if (*p++ != ',') return false;
    }
    return true;
}

// Whether the array from `open` to `close` holds no more than one number
// (or what could be taken for one): left in place, it could read as a
// marker.
bool holdsALoneNumber(std::string_view doc, size_t open, size_t close) {
    const std::string_view inside = doc.substr(open + 1, close - open - 1);
    return inside.find_first_not_of(kBlanks) != npos &&
           inside.find_first_not_of(kNumberText) == npos;
}

// The next place of one character at or after positions asked in rising
// order, each stretch of the document searched once: a hostile document
// of many "data": [ keys costs no more than a plain one.
class NextOf {
public:
    explicit NextOf(char c) : m_Char(c) {}

    size_t from(std::string_view doc, size_t at) {
        if (m_Found != npos && (m_Found < at || !m_Searched)) {
            m_Found = doc.find(m_Char, at);
            m_Searched = true;
        }
        return m_Found;
    }

private:
    char m_Char;
    bool m_Searched = false;
    size_t m_Found = 0;
};

// Finds the data arrays to cut, in document order, and decodes them. False
// when the document must be left whole. An array is looked into up to its
// first ']' only when no string starts before it: then no other key lies
// in that stretch, and no byte is looked at twice.
bool findDataArrays(std::string_view doc, std::vector<Span>& spans, CutArrays& cuts) {
    NextOf arrayEnd(']'), string('"');
    size_t from = 0;
    for (size_t quote = doc.find('"'); quote != npos; quote = doc.find('"', from)) {
        const size_t endQuote = closingQuote(doc, quote);
        if (endQuote == npos) return true;  // an unended string: nothing after it to cut
        from = endQuote + 1;
        const size_t colon = skipBlanks(doc, from);
        if (colon == doc.size() || doc[colon] != ':') continue;  // a value, not a key
        const std::string_view key = doc.substr(quote + 1, endQuote - quote - 1);
        if (key.find('\\') != npos) return false;
        if (key != "data") continue;
        const size_t array = skipBlanks(doc, colon + 1);
        if (array == doc.size() || doc[array] != '[') continue;
        const size_t close = arrayEnd.from(doc, array);
        if (close == npos || string.from(doc, array) < close) continue;
        TileCells cells;
        if (decodeTileNumbers(doc, array, close, cells) &&
            marker(cuts.size()).size() <= close + 1 - array) {
            spans.push_back({array, close + 1});
            cuts.push_back(std::move(cells));
            from = close + 1;
        } else if (holdsALoneNumber(doc, array, close)) {
            return false;
        }
    }
    return true;
}

// Replaces each span by its marker and moves the text between them up; a
// marker is never longer than its span, so nothing is written ahead of
// what is still to be moved. Gives the new size.
size_t writeMarkers(char* text, size_t size, const std::vector<Span>& spans) {
    size_t from = 0, to = 0;
    auto keep = [&](size_t until) {
        std::memmove(text + to, text + from, until - from);
        to += until - from;
    };
    for (size_t k = 0; k < spans.size(); ++k) {
        keep(spans[k].start);
        const std::string mark = marker(k);
        std::memcpy(text + to, mark.data(), mark.size());
        to += mark.size();
        from = spans[k].end;
    }
    keep(size);
    return to;
}

}  // namespace

size_t cutDataArrays(char* text, size_t size, CutArrays& cuts) {
    cuts.clear();
    std::vector<Span> spans;
    CutArrays found;
    if (!findDataArrays(std::string_view(text, size), spans, found) || spans.empty()) return size;
    cuts = std::move(found);
    return writeMarkers(text, size, spans);
}

void setDataArraysAside(bool on) { g_arraysAside = on; }

bool dataArraysAside() { return g_arraysAside; }

}  // namespace tmxjson
