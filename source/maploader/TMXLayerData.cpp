/*
 * Turns a layer's text or tile elements into 32-bit tile numbers, in cells the caller has already
 * sized: their count is the expected length and is not changed here. Base64 text becomes bytes,
 * which are stored as they are or decompressed first; CSV and tile elements go digit by digit
 * through parseGid. A failure returns false with a phrase in `problem` that the caller completes
 * with the layer's name. The cells may be partly overwritten by then, so the caller has to clear
 * or drop them.
 */
#include "TMXLayerData.h"

#include <algorithm>
#include <cstdint>

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include "base64.h"

namespace {

// Visits the cells row by row from the top-left one.
class CellCursor {
public:
    explicit CellCursor(TileCells& cells) : cells_(cells) {}
    bool atEnd() const { return next_ >= cells_.size(); }
    // Checks no bound itself: GidWriter and decodeTileElements ask atEnd first, and decodeCsvLayer
    // compares its own count with the number of cells.
    void put(uint32_t gid) { cells_[next_++] = gid; }

private:
    TileCells& cells_;
    size_t next_ = 0;
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A gid in decimal: digits only, at most 2^32 - 1 (the flags are its top bits).
bool parseGid(const char*& p, const char* end, uint32_t& gid) {
    const char* start = p;
    uint64_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the text is:
        // 4294967295 passes, 4294967296 fails at its last digit.
        if (value > UINT32_MAX) return false;
    }
    gid = static_cast<uint32_t>(value);
    // False when there was no digit, as between the commas of "1,,2". On success p is at the first
    // character after the number, which the caller must check.
    return p != start;
}

// WrongSize is sound data of another length; Corrupt also covers data that ends too early.
enum class Expansion { Exact, WrongSize, Corrupt };

// Assembles little-endian gids from bytes arriving in pieces of any size.
class GidWriter {
public:
    explicit GidWriter(TileCells& cells) : cursor_(cells) {}
    // First completes a gid left open by the last piece, then copies whole gids, then keeps the
    // rest for the next call. With 3 bytes held, a piece of 6 gives one byte to the open gid, four
    // to the next and leaves one in partial_.
    void write(const unsigned char* b, size_t n) {
        while (n > 0 && have_ > 0) take(*b++), --n;
        for (; n >= 4 && !cursor_.atEnd(); b += 4, n -= 4)
            cursor_.put(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                        uint32_t(b[3]) << 24);
        while (n > 0) take(*b++), --n;
    }

private:
    void take(unsigned char byte) {
        // The first byte is the lowest: 1, 2, 0, 0 gives 1 + 2 * 256 = 513.
        partial_ |= uint32_t(byte) << (8 * have_);
        if (++have_ == 4) {
            if (!cursor_.atEnd()) cursor_.put(partial_);
            partial_ = 0;
            have_ = 0;
        }
    }
    CellCursor cursor_;
    uint32_t partial_ = 0;
    int have_ = 0;
};

// Inflates through a 64 KiB window straight into the cells, so no buffer of
// the whole layer is ever zero-filled: exactly `size` bytes must come out,
// and inflating stops as soon as more would.
Expansion inflateIntoCells(const std::vector<unsigned char>& packed, bool gzip, TileCells& cells,
                           size_t size) {
    z_stream stream{};
    // Adding 16 makes zlib expect a gzip header; without it only a zlib header is accepted, so
    // data under the wrong name counts as corrupt.
    if (inflateInit2(&stream, gzip ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return Expansion::Corrupt;
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());
    GidWriter writer(cells);
    unsigned char window[1 << 16];
    size_t produced = 0;
    int result = Z_OK;
    bool overflow = false;
    while (result == Z_OK) {
        stream.next_out = window;
        stream.avail_out = sizeof window;
        result = inflate(&stream, Z_NO_FLUSH);
        const size_t n = sizeof window - stream.avail_out;
        // Compared before the write, so the writer gets no byte beyond `size`, and data that
        // expands enormously costs at most one window too many.
        if (produced + n > size) {
            overflow = true;
            break;
        }
        writer.write(window, n);
        produced += n;
        // Input that ends early brings neither output nor an end of stream; without this exit a
        // result of Z_OK would keep the loop running.
        if (result == Z_BUF_ERROR || (result == Z_OK && n == 0 && stream.avail_in == 0)) break;
    }
    inflateEnd(&stream);
    // The overflow flag is needed because that exit can leave result at Z_OK, which the next line
    // would call corrupt.
    if (overflow || (result == Z_STREAM_END && produced != size)) return Expansion::WrongSize;
    return result == Z_STREAM_END ? Expansion::Exact : Expansion::Corrupt;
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
bool zstdExactly(const std::vector<unsigned char>& packed, unsigned char* out, size_t size,
                 std::string& problem) {
    const size_t result = ZSTD_decompress(out, size, packed.data(), packed.size());
    // A full output buffer means the data is longer than the layer, so it is left to the size
    // message below.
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
    // Ten bytes for four cells fill two cells: the odd bytes are dropped and the other cells keep
    // their values.
    const size_t count = std::min(bytes.size() / 4, cells.size());
    const unsigned char* b = bytes.data();
    for (size_t i = 0; i < count; ++i, b += 4)
        cells[i] =
            uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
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
    // For text of blanks alone the search gives npos, which min turns into the text's size, so
    // zero characters are decoded.
    std::vector<unsigned char> bytes =
        base64_decode_bytes(text.data() + start, text.size() - start);
    if (compression.empty()) {
        // Only uncompressed data may differ in length, and only when exactLength is false, as for
        // a finite map's layer; a chunk asks for the exact length.
        if (exactLength && bytes.size() != cells.size() * 4) {
            problem = "base64 data holds " + std::to_string(bytes.size()) + " bytes for " +
                      std::to_string(cells.size()) + " cells";
            return false;
        }
        storeLayerBytes(bytes, cells);
        return true;
    }
    // zlib and gzip expand straight into the cells; zstd needs its whole
    // output as one window.
    if (!zstd) return inflateExactly(bytes, gzip, cells, cells.size() * 4, problem);
    std::vector<unsigned char> expanded(cells.size() * 4);
    const bool ok = zstdExactly(bytes, expanded.data(), expanded.size(), problem);
    // Unlike the zlib path, a zstd failure leaves the cells untouched.
    if (ok) storeLayerBytes(expanded, cells);
    return ok;
}

bool decodeCsvLayer(std::string_view text, TileCells& cells, std::string& problem) {
    const size_t cellCount = cells.size();
    CellCursor cursor(cells);
    size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    for (;;) {
        while (p < end && isBlank(*p)) ++p;
        // The text may end after a comma, so "1,2," holds two values just as "1,2" does.
        if (p == end) break;
        uint32_t gid = 0;
        if (!parseGid(p, end, gid)) {
            problem = "csv data holds a value that is not a tile number";
            return false;
        }
        // Has to come before put, as it is what keeps the cursor inside the cells.
        if (count == cellCount) {
            problem = "csv data holds more than " + std::to_string(cellCount) + " values";
            return false;
        }
        cursor.put(gid);
        ++count;
        while (p < end && isBlank(*p)) ++p;
        // After a value only a comma or the end may follow, so "12 13" is refused.
        if (p < end && *p == ',') {
            ++p;
        } else if (p < end) {
            problem = "csv data holds a value that is not a tile number";
            return false;
        }
    }
    if (count < cellCount) {
        problem = "csv data holds " + std::to_string(count) + " values for " +
                  std::to_string(cellCount) + " cells";
        return false;
    }
    return true;
}

bool decodeTileElements(const TiXmlElement& data, TileCells& cells, std::string& problem) {
    CellCursor cursor(cells);
    // Elements beyond the last cell are not looked at, and with too few the remaining cells keep
    // their values; neither is an error.
    for (const TiXmlElement* tile = data.FirstChildElement("tile");
         tile != nullptr && !cursor.atEnd(); tile = tile->NextSiblingElement("tile")) {
        // A tile element without a gid stays 0 and still takes up its cell.
        uint32_t gid = 0;
        if (const char* value = tile->Attribute("gid")) {
            const char* p = value;
            const char* end = value + std::char_traits<char>::length(value);
            // parseGid accepts "12a" up to the letter, so the end has to be checked as well.
            if (!parseGid(p, end, gid) || p != end) {
                problem = "tile gid '" + std::string(value) + "' is not a tile number";
                return false;
            }
        }
        cursor.put(gid);
    }
    return true;
}
