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

// The rows, each after its filter byte, deflated at zlib's fastest level
// as they are read: the pictures are read back by tools, not stored, and on a
// large map the default level took longer than drawing it. Nothing of the
// picture's size is allocated but the compressed bytes.
bool deflateRows(int width, int height, const std::vector<uint8_t>& rgba,
                 std::vector<uint8_t>& compressed) {
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) return false;
    std::vector<uint8_t> buffer(1 << 16);
    int status = Z_OK;
    auto feed = [&](const uint8_t* bytes, size_t count, int flush) {
        stream.next_in = const_cast<Bytef*>(bytes);
        stream.avail_in = static_cast<uInt>(count);
        do {
            stream.next_out = buffer.data();
            stream.avail_out = static_cast<uInt>(buffer.size());
            status = deflate(&stream, flush);
            // A call that could make no progress (all input taken, the output
            // just filled) is no fault.
            if (status == Z_BUF_ERROR) status = Z_OK;
            compressed.insert(compressed.end(), buffer.data(),
                              buffer.data() + (buffer.size() - stream.avail_out));
        } while (status == Z_OK && stream.avail_out == 0);
    };
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height && status == Z_OK; ++y) {
        feed(&kNoFilter, 1, Z_NO_FLUSH);
        feed(rgba.data() + rowBytes * size_t(y), rowBytes, Z_NO_FLUSH);
    }
    if (status == Z_OK) feed(nullptr, 0, Z_FINISH);
    deflateEnd(&stream);
    return status == Z_STREAM_END;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    std::vector<uint8_t> compressed;
    if (!deflateRows(width, height, rgba, compressed) ||
        compressed.size() > std::numeric_limits<int32_t>::max())
        return false;

    std::vector<uint8_t> file(kSignature.begin(), kSignature.end());
    appendChunk(file, "IHDR", header(width, height));
    appendChunk(file, "IDAT", compressed);
    appendChunk(file, "IEND", {});

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    return static_cast<bool>(out);
}
