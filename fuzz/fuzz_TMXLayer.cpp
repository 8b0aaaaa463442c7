// A structured TMX target: the fuzzed bytes become the payload of one layer
// in a well-formed map, in each form a layer's data can take, so that the
// decoders are reached without the fuzzer first having to learn XML.
//
// Input: byte 0 chooses the form, byte 1 the map's columns, byte 2 its rows
// (1 to 16 each), byte 3 the tileset (embedded or an external .tsx, good,
// self-including or missing); the rest is the payload:
//   0  base64 of the payload as raw tile numbers
//   1  the payload as text, in CSV form
//   2  base64 of the payload as zlib data, 3 as gzip data, 4 as zstd data
//      (corrupt, truncated and oversized streams come from mutation)
//   5  the payload compressed here with zlib, gzip or zstd (by the low
//      bits of byte 3), so that valid streams of any length reach the
//      size checks: too short, too long, or a bomb
//   6  the payload's bytes as <tile gid="..."/> children
//   7  the payload as the text of a base64 data element, unchecked
// Each map is also read with TMXReader twice, its data text kept out of the
// XML parser's way and handed to it, and the two reads must agree
// (ReadBothWays.h).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zlib.h>
#include <zstd.h>

#include "FuzzSupport.h"
#include "ReadBothWays.h"
#include "TMXLoader.h"
#include "TmxFiles.h"
#include "base64.h"

namespace {

const std::string& mapPath() {
    static const std::string path = fuzzsupport::scratchName("layer", ".tmx");
    return path;
}

std::string asBase64(const std::vector<unsigned char>& bytes) {
    return base64_encode(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

std::vector<unsigned char> deflated(const std::vector<unsigned char>& in, bool gzip) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 9, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    std::vector<unsigned char> out(deflateBound(&z, in.size()));
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::vector<unsigned char> zstdCompressed(const std::vector<unsigned char>& in) {
    std::vector<unsigned char> out(ZSTD_compressBound(in.size()));
    const size_t n = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 3);
    if (ZSTD_isError(n)) return {};
    out.resize(n);
    return out;
}

// Escapes the XML specials so that a CSV payload stays the element's text.
std::string escaped(const std::vector<unsigned char>& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '&': out += "&amp;"; break;
            case 0: out += ' '; break;
            default: out += static_cast<char>(c);
        }
    }
    return out;
}

std::string dataElement(int form, int codec, const std::vector<unsigned char>& payload) {
    static const char* const codecs[] = {"zlib", "gzip", "zstd"};
    switch (form) {
        case 0: return "<data encoding=\"base64\">" + asBase64(payload) + "</data>";
        case 1: return "<data encoding=\"csv\">" + escaped(payload) + "</data>";
        case 2:
        case 3:
        case 4:
            return std::string("<data encoding=\"base64\" compression=\"") + codecs[form - 2] +
                   "\">" + asBase64(payload) + "</data>";
        case 5: {
            const std::vector<unsigned char> packed =
                codec == 2 ? zstdCompressed(payload) : deflated(payload, codec == 1);
            return std::string("<data encoding=\"base64\" compression=\"") + codecs[codec] + "\">" +
                   asBase64(packed) + "</data>";
        }
        case 6: {
            std::string tiles = "<data>";
            for (unsigned char b : payload) tiles += "<tile gid=\"" + std::to_string(b) + "\"/>";
            return tiles + "</data>";
        }
        default: return "<data encoding=\"base64\">" + escaped(payload) + "</data>";
    }
}

std::string tileset(int choice) {
    switch (choice) {
        case 0: return fuzzsupport::tilesetElement();
        case 1: return "<tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n";
        case 2: return "<tileset firstgid=\"1\" source=\"self.tsx\"/>\n";
        case 3: return "<tileset firstgid=\"1\" source=\"other.tsx\"/>\n";
        default: return "<tileset firstgid=\"1\" source=\"missing.tsx\"/>\n";
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::openGLContext() || !fuzzsupport::prepareTilesets()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int form = data[0] % 8;
    const int columns = data[1] % 16 + 1, rows = data[2] % 16 + 1;
    const int codec = data[3] % 3, tilesetChoice = (data[3] >> 2) % 5;
    const std::vector<unsigned char> payload(data + 4, data + size);

    const std::string map =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" "
        "orientation=\"orthogonal\" width=\"" +
        std::to_string(columns) + "\" height=\"" + std::to_string(rows) +
        "\" tilewidth=\"8\" tileheight=\"8\">\n" + tileset(tilesetChoice) +
        "<layer name=\"l\" width=\"" + std::to_string(columns) + "\" height=\"" +
        std::to_string(rows) + "\">\n" + dataElement(form, codec, payload) + "\n</layer>\n</map>\n";
    if (!fuzzsupport::writeFile(mapPath(), map)) return 0;
    fuzzsupport::checkTextsAsideReadAsWhole(mapPath());

    TMXLoader loader;
    loader.loadMap(mapPath().c_str());
    loader.draw();
    for (int row = -1; row <= rows; ++row)
        for (int col = -1; col <= columns; ++col) loader.getCell(col, row);
    loader.cleanup();
    return 0;
}
