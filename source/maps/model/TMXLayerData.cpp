#include "TMXLayerData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include "base64.h"

namespace quimbara {

namespace {

// Visits the cells row by row from the top-left one.
class CellCursor {
public:
    explicit CellCursor(TileCells& cells) : cells_(cells) {}
    bool atEnd() const { return next_ >= cells_.size(); }
    void put(uint32_t gid) { cells_[next_++] = gid; }

private:
    TileCells& cells_;
    size_t next_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* skipBlanks(const char* p, const char* end) {
    while (p < end && isBlank(*p)) ++p;
    return p;
}

// Cells filled with a file's bytes hold little-endian gids: right as they
// are on a little-endian host, swapped on any other.
void fromLittleEndian(TileCells& cells, size_t count) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (size_t i = 0; i < count; ++i) cells[i] = __builtin_bswap32(cells[i]);
#else
    (void)cells;
    (void)count;
#endif
}

// A gid in decimal: digits only, at most 2^32 - 1 (the flags are its top bits).
bool parseGid(const char*& p, const char* end, uint32_t& gid) {
    const char* start = p;
    uint64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        if (value > UINT32_MAX) return false;
    }
    gid = static_cast<uint32_t>(value);
    return p != start;
}

enum class Expansion { Exact, WrongSize, Corrupt };

// Inflates straight into the cells' bytes: exactly `size` bytes must come
// out. When the cells are full before the stream ends, one byte more is
// asked for: getting one means the data expands beyond the cells, and
// inflating stops there.
Expansion inflateIntoCells(const std::vector<unsigned char>& packed, bool gzip, TileCells& cells,
                           size_t size) {
    z_stream stream{};
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return Expansion::Corrupt;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    // zlib takes no output buffer at all as a misuse, even for no bytes.
    unsigned char none;
    stream.next_out = size > 0 ? reinterpret_cast<Bytef*>(cells.data()) : &none;
    stream.avail_out = static_cast<uInt>(size);
    int result = Z_OK;
    // Until the stream ends, fails, or stops making progress.
    size_t before = 0;
    do {
        before = size_t(stream.avail_in) + stream.avail_out;
        result = inflate(&stream, Z_NO_FLUSH);
    } while (result == Z_OK && stream.avail_out > 0 &&
             size_t(stream.avail_in) + stream.avail_out < before);
    const size_t produced = size - stream.avail_out;
    bool overflow = false;
    if ((result == Z_OK || result == Z_BUF_ERROR) && stream.avail_out == 0) {
        unsigned char beyond;
        stream.next_out = &beyond;
        stream.avail_out = 1;
        result = inflate(&stream, Z_NO_FLUSH);
        overflow = stream.avail_out == 0;
    }
    inflateEnd(&stream);
    if (overflow || (result == Z_STREAM_END && produced != size)) return Expansion::WrongSize;
    if (result != Z_STREAM_END) return Expansion::Corrupt;
    fromLittleEndian(cells, cells.size());
    return Expansion::Exact;
}

bool inflateExactly(const std::vector<unsigned char>& packed, bool gzip, TileCells& cells,
                    size_t size, std::string& problem) {
    const std::string name = gzip ? "gzip" : "zlib";
    switch (inflateIntoCells(packed, gzip, cells, size)) {
        case Expansion::Exact: return true;
        case Expansion::WrongSize:
            problem = name + " data does not expand to " + std::to_string(size) + " bytes";
            return false;
        case Expansion::Corrupt: break;
    }
    problem = name + " data is corrupt";
    return false;
}

// Decompresses zstd data into exactly `size` bytes; the output buffer is the
// only window the decoder uses, so nothing larger is ever allocated.
bool zstdExactly(const std::vector<unsigned char>& packed, void* out, size_t size,
                 std::string& problem) {
    const size_t result = ZSTD_decompress(out, size, packed.data(), packed.size());
    if (ZSTD_isError(result) && ZSTD_getErrorCode(result) != ZSTD_error_dstSize_tooSmall) {
        problem = "zstd data is corrupt";
        return false;
    }
    if (ZSTD_isError(result) || result != size) {
        problem = "zstd data does not expand to " + std::to_string(size) + " bytes";
        return false;
    }
    return true;
}

}  // namespace

void storeLayerBytes(const std::vector<unsigned char>& bytes, TileCells& cells) {
    const size_t count = std::min(bytes.size() / 4, cells.size());
    if (count == 0) return;  // no cells may mean no memory to copy to
    std::memcpy(cells.data(), bytes.data(), count * 4);
    fromLittleEndian(cells, count);
}

bool decodeBase64Layer(std::string_view text, const std::string& compression, TileCells& cells,
                       std::string& problem, bool exactLength) {
    const bool zlib = compression == "zlib", gzip = compression == "gzip",
               zstd = compression == "zstd";
    if (!compression.empty() && !zlib && !gzip && !zstd) {
        problem = "uses the unknown compression '" + compression + "'";
        return false;
    }
    // The editor puts the data on a line of its own: the blanks around it
    // are not data, and the decoder stops at the first blank.
    const size_t start = std::min(text.find_first_not_of(" \t\r\n"), text.size());
    std::vector<unsigned char> bytes =
        base64_decode_bytes(text.data() + start, text.size() - start);
    if (compression.empty()) {
        if (exactLength && bytes.size() != cells.size() * 4) {
            problem = "base64 data holds " + std::to_string(bytes.size()) + " bytes for " +
                      std::to_string(cells.size()) + " cells";
            return false;
        }
        storeLayerBytes(bytes, cells);
        return true;
    }
    // zlib and gzip expand through a window into the cells; zstd needs its
    // whole output as one window: the cells' own bytes.
    if (!zstd) return inflateExactly(bytes, gzip, cells, cells.size() * 4, problem);
    if (!zstdExactly(bytes, cells.data(), cells.size() * 4, problem)) return false;
    fromLittleEndian(cells, cells.size());
    return true;
}

bool decodeCsvLayer(std::string_view text, TileCells& cells, std::string& problem) {
    static const std::string notANumber = "csv data holds a value that is not a tile number";
    const char* p = skipBlanks(text.data(), text.data() + text.size());
    const char* const end = text.data() + text.size();
    uint32_t* next = cells.data();
    uint32_t* const full = next + cells.size();
    // Each turn reads a number and what follows it up to the next number:
    // blanks, a comma, blanks; or blanks to the end.
    while (p != end) {
        unsigned digit = static_cast<unsigned char>(*p) - unsigned('0');
        if (digit > 9) return (problem = notANumber, false);
        uint64_t value = 0;
        do {
            value = value * 10 + digit;
            if (value > UINT32_MAX) return (problem = notANumber, false);
        } while (++p != end && (digit = static_cast<unsigned char>(*p) - unsigned('0')) <= 9);
        if (next == full) {
            problem = "csv data holds more than " + std::to_string(cells.size()) + " values";
            return false;
        }
        *next++ = static_cast<uint32_t>(value);
        if (p != end && *p != ',') p = skipBlanks(p, end);
        if (p == end) break;
        if (*p != ',') return (problem = notANumber, false);
        p = skipBlanks(p + 1, end);
    }
    const size_t count = size_t(next - cells.data());
    if (count < cells.size()) {
        problem = "csv data holds " + std::to_string(count) + " values for " +
                  std::to_string(cells.size()) + " cells";
        return false;
    }
    return true;
}

bool decodeTileElements(const TiXmlElement& data, TileCells& cells, std::string& problem) {
    CellCursor cursor(cells);
    for (const TiXmlElement* tile = data.FirstChildElement("tile");
         tile != nullptr && !cursor.atEnd(); tile = tile->NextSiblingElement("tile")) {
        uint32_t gid = 0;
        if (const char* value = tile->Attribute("gid")) {
            const char* p = value;
            const char* end = value + std::char_traits<char>::length(value);
            if (!parseGid(p, end, gid) || p != end) {
                problem = "tile gid '" + std::string(value) + "' is not a tile number";
                return false;
            }
        }
        cursor.put(gid);
    }
    return true;
}

}  // namespace quimbara
