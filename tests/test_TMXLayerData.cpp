// Layer data decoding on its own, no OpenGL: every form the editor writes
// fills the cells row by row, and every broken form is refused with a
// reason. The cells come sized (here 2 x 2) and start at 0.
#include <tinyxml.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LayerBytes.h"
#include "TMXLayerData.h"

namespace {

// The flip flag is the top bit: 0x80000000 + 2 is 2147483650, the value the csv and tile element
// cases spell out in decimal. It is above the signed 32-bit range, so a decoder that read gids as
// signed would fail on it.
const std::vector<uint32_t> kFour = {1, 0x80000002u, 3, 4};  // a flip flag on the second

// Holds a finished result by value, so the case tables below run the decoders while the table is
// being built, before the loop sets its trace.
struct Decoded {
    bool ok;
    TileCells cells;
    std::string problem;
};

// The size of the cells tells the decoder how much to expect: 4 cells of 4 bytes make 16 bytes.
// With exact false, plain data may be shorter than that.
Decoded base64(const std::string& text, const std::string& compression, bool exact = false,
               size_t cells = 4) {
    Decoded d{false, TileCells(cells, 0), ""};
    d.ok = decodeBase64Layer(text, compression, d.cells, d.problem, exact);
    return d;
}

Decoded csv(const std::string& text) {
    Decoded d{false, TileCells(4, 0), ""};
    d.ok = decodeCsvLayer(text, d.cells, d.problem);
    return d;
}

Decoded tiles(const std::string& xml) {
    Decoded d{false, TileCells(4, 0), ""};
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    // The null check runs first because the element is dereferenced. Text without a root element
    // therefore gives ok false with an empty problem, which no expected reason below matches.
    d.ok =
        doc.RootElement() != nullptr && decodeTileElements(*doc.RootElement(), d.cells, d.problem);
    return d;
}

}  // namespace

TEST(TMXLayerDataTest, EveryFormFillsTheCellsRowByRow) {
    const std::string bytes = gidBytes(kFour);
    struct Case {
        const char* form;
        Decoded decoded;
    };
    // The number given to deflated must go with the compression name beside it: 15 with zlib, 31
    // with gzip.
    const Case cases[] = {
        {"base64", base64(toBase64(bytes), "")},
        {"base64 on a line of its own", base64("\n   " + toBase64(bytes) + "\n  ", "")},
        {"zlib", base64(toBase64(deflated(bytes, 15)), "zlib")},
        {"gzip", base64(toBase64(deflated(bytes, 31)), "gzip")},
        {"zstd", base64(toBase64(zstdPacked(bytes)), "zstd")},
        {"csv", csv("1,2147483650,\n3, 4\n")},
        {"tile elements", tiles("<data><tile gid=\"1\"/><tile gid=\"2147483650\"/><tile "
                                "gid=\"3\"/><tile gid=\"4\"/></data>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_TRUE(c.decoded.ok) << c.decoded.problem;
        EXPECT_EQ(c.decoded.cells, kFour);
    }
}

// Two gids are 8 of the 16 bytes. The last two cells keep the 0 the helper filled in, and the same
// text is refused once exact is true.
TEST(TMXLayerDataTest, ShortDataLeavesCellsAloneUnlessItMustFillThem) {
    const std::string two = toBase64(gidBytes({7, 8}));
    const Decoded lenient = base64(two, "");
    EXPECT_TRUE(lenient.ok);
    EXPECT_EQ(lenient.cells, (TileCells{7, 8, 0, 0}));
    const Decoded exact = base64(two, "", true);
    EXPECT_FALSE(exact.ok);
    EXPECT_EQ(exact.problem, "base64 data holds 8 bytes for 4 cells");
    // Tile elements may stop early; the rest stay empty.
    const Decoded fewTiles = tiles("<data><tile gid=\"5\"/><tile/></data>");
    // The second element has no gid and is still accepted; its cell reads 0.
    EXPECT_TRUE(fewTiles.ok);
    EXPECT_EQ(fewTiles.cells, (TileCells{5, 0, 0, 0}));
}

TEST(TMXLayerDataTest, BrokenDataIsRefusedWithAReason) {
    const std::string four = gidBytes(kFour);
    struct Case {
        const char* why;
        Decoded decoded;
        std::string problem;
    };
    // Packed data must expand to the full size even though exact is false: two gids give 8 bytes
    // for 16, five give 20. 4294967296 is 2^32, one past the largest 32-bit gid. The checksum case
    // overwrites the last byte with "!" (0x21), so it needs a stream that ends otherwise: the
    // bytes of kFour add up to 138, which makes the Adler-32 end in 0x8b.
    const Case cases[] = {
        {"unknown compression", base64(toBase64(four), "lzma"),
         "uses the unknown compression 'lzma'"},
        {"corrupt zlib", base64(toBase64("not packed at all"), "zlib"), "zlib data is corrupt"},
        {"zlib too short", base64(toBase64(deflated(gidBytes({1, 2}), 15)), "zlib"),
         "zlib data does not expand to 16 bytes"},
        {"gzip too long", base64(toBase64(deflated(gidBytes({1, 2, 3, 4, 5}), 31)), "gzip"),
         "gzip data does not expand to 16 bytes"},
        {"zlib for a layer of no cells",
         base64(toBase64(deflated(gidBytes({1}), 15)), "zlib", false, 0),
         "zlib data does not expand to 0 bytes"},
        {"zlib cut before its end", base64(toBase64(deflated(four, 15).substr(0, 8)), "zlib"),
         "zlib data is corrupt"},
        {"zlib with a broken checksum",
         base64(toBase64(deflated(four, 15).substr(0, deflated(four, 15).size() - 1) + "!"),
                "zlib"),
         "zlib data is corrupt"},
        {"corrupt zstd", base64(toBase64("not packed at all"), "zstd"), "zstd data is corrupt"},
        {"zstd too short", base64(toBase64(zstdPacked(gidBytes({1}))), "zstd"),
         "zstd data does not expand to 16 bytes"},
        {"csv too few", csv("1,2,3"), "csv data holds 3 values for 4 cells"},
        {"csv too many", csv("1,2,3,4,5"), "csv data holds more than 4 values"},
        {"csv not a number", csv("1,x,3,4"), "csv data holds a value that is not a tile number"},
        {"csv beyond 32 bits", csv("1,4294967296,3,4"),
         "csv data holds a value that is not a tile number"},
        {"tile gid not a number", tiles("<data><tile gid=\"two\"/></data>"),
         "tile gid 'two' is not a tile number"},
    };
    // The cells are not compared here, so nothing is promised about their contents after a
    // refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(c.decoded.ok);
        EXPECT_EQ(c.decoded.problem, c.problem);
    }
}
