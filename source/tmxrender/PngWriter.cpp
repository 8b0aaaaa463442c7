/*
 * Encodes 8-bit RGBA pixels as a PNG and saves it. writePng checks the sizes, puts a filter byte
 * before each row, compresses the rows with zlib and wraps the results in chunks. The whole file
 * is built in memory before the output is opened, so a failed check or compression leaves an
 * existing file untouched.
 */
#include "PngWriter.h"

#include <array>
#include <fstream>
#include <limits>

#include <zlib.h>

namespace {

constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kNoFilter = 0;

void putBigEndian32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk is its length, its type, its data and a CRC of type and data.
void appendChunk(std::vector<uint8_t>& file, const char type[4], const std::vector<uint8_t>& data) {
    putBigEndian32(file, static_cast<uint32_t>(data.size()));
    // Taken after the length is written, because the CRC must not cover the length.
    const size_t typeStart = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    const uLong crc =
        crc32(0L, file.data() + typeStart, static_cast<uInt>(file.size() - typeStart));
    putBigEndian32(file, static_cast<uint32_t>(crc));
}

std::vector<uint8_t> header(int width, int height) {
    std::vector<uint8_t> data;
    putBigEndian32(data, static_cast<uint32_t>(width));
    putBigEndian32(data, static_cast<uint32_t>(height));
    // Bit depth, colour type, then compression, filter and interlace methods
    // (all 0: deflate, adaptive filters, no interlace).
    data.insert(data.end(), {kBitDepth, kColourTypeRgba, 0, 0, 0});
    return data;
}

// Every row starts with its filter byte.
std::vector<uint8_t> filteredRows(int width, int height, const std::vector<uint8_t>& rgba) {
    // A row 3 pixels wide takes 12 bytes, 13 with its filter byte, and row 2 starts at byte 24 of
    // rgba.
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> rows;
    rows.reserve((rowBytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows.push_back(kNoFilter);
        const auto start = rgba.begin() + static_cast<std::ptrdiff_t>(rowBytes * y);
        rows.insert(rows.end(), start, start + static_cast<std::ptrdiff_t>(rowBytes));
    }
    return rows;
}

bool deflateRows(const std::vector<uint8_t>& rows, std::vector<uint8_t>& compressed) {
    // Half the limit leaves room for the overhead compressBound adds, which could otherwise wrap.
    if (rows.size() > std::numeric_limits<uLong>::max() / 2) return false;
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    compressed.resize(size);
    if (compress2(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    // compress2 has set size to the bytes it wrote, so the unused tail of the worst-case buffer is
    // cut off.
    compressed.resize(size);
    return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Signs are tested first, since a negative int cast to size_t becomes a huge number.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    std::vector<uint8_t> compressed;
    // All rows go into one IDAT chunk, and PNG limits a chunk's length to 2^31 - 1 bytes.
    if (!deflateRows(filteredRows(width, height, rgba), compressed) ||
        compressed.size() > std::numeric_limits<int32_t>::max())
        return false;

    std::vector<uint8_t> file(kSignature.begin(), kSignature.end());
    appendChunk(file, "IHDR", header(width, height));
    appendChunk(file, "IDAT", compressed);
    appendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closing flushes the buffer, so a write that fails only now still shows in the result.
    out.close();
    return static_cast<bool>(out);
}
