/*
 * Builds encoded layer data in steps that chain: gidBytes() makes the raw bytes, deflated() or
 * zstdPacked() can pack them, and toBase64() turns bytes into text.
 */
#include "LayerBytes.h"

#include <zlib.h>
#include <zstd.h>

#include "base64.h"

std::string gidBytes(const std::vector<uint32_t>& gids) {
    std::string bytes;
    // Shifting makes the result independent of the machine's byte order: 0x01020304 becomes 04 03
    // 02 01.
    for (uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((gid >> shift) & 0xFF);
    return bytes;
}

std::string toBase64(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()));
}

std::string deflated(const std::string& bytes, int windowBits) {
    z_stream s{};
    deflateInit2(&s, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets one deflate() call with Z_FINISH do it all; the string is cut
    // to the real size afterwards.
    std::string out(deflateBound(&s, bytes.size()), '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    s.avail_in = static_cast<uInt>(bytes.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::string zstdPacked(const std::string& bytes) {
    std::string out(ZSTD_compressBound(bytes.size()), '\0');
    out.resize(ZSTD_compress(&out[0], out.size(), bytes.data(), bytes.size(), 3));
    return out;
}
