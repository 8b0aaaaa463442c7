// Layer data arrays kept out of the JSON parser's way: which arrays are cut
// and what stands in their place, and that a map reads the same, model,
// output and refusals, whether they are cut or the parser is handed the
// whole document.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JsonLayerArrays.h"
#include "MapRead.h"
#include "ModelCompare.h"
#include "TempFile.h"

namespace {

// What one run of the cutter leaves: the rewritten text and the arrays taken out of it. The single
// number in a marker is an index into cells, so "data":[1] in the document stands for cells[1].
struct Cut {
    std::string document;  // as the parser is handed it
    tmxjson::CutArrays cells;
};

// The document comes by value because cutDataArrays rewrites the characters in place and returns
// the length still in use. The caller's text stays whole for comparison.
Cut cut(std::string document) {
    Cut result;
    // Without the resize, the old tail would remain after the shortened text and every comparison
    // with an expected document would fail.
    document.resize(tmxjson::cutDataArrays(document.data(), document.size(), result.cells));
    result.document = document;
    return result;
}

// `count` objects {"data":[7,7]} in an array member "many", then `rest`.
std::string manyArraysThen(int count, const std::string& rest) {
    // The text in rest must hold at least one member, since a comma is put before it and the
    // closing brace after it.
    std::string document = "{\"many\":[";
    // The separator goes before each object but the first. It is made a std::string because two
    // character pointers cannot be added.
    for (int i = 0; i < count; ++i) document += std::string(i ? "," : "") + "{\"data\":[7,7]}";
    return document + "]," + rest + "}";
}

// The counterpart of manyArraysThen after cutting: the array of object i has become its index.
// With a count of 3 the member "many" holds {"data":[0]},{"data":[1]},{"data":[2]}, while rest is
// given as it should look after the cut.
std::string manyMarkersThen(int count, const std::string& rest) {
    std::string document = "{\"many\":[";
    for (int i = 0; i < count; ++i)
        document += std::string(i ? "," : "") + "{\"data\":[" + std::to_string(i) + "]}";
    return document + "]," + rest + "}";
}

// The cells expected from manyArraysThen: count arrays of two sevens each. The parentheses choose
// the constructor taking a count and a value, so {7, 7} is one array's content.
tmxjson::CutArrays sevens(int count) { return tmxjson::CutArrays(size_t(count), {7, 7}); }

// Puts one more array after the others, which is its place when it comes last in the document, as
// cells keep document order.
tmxjson::CutArrays with(tmxjson::CutArrays cells, const TileCells& last) {
    cells.push_back(last);
    return cells;
}

// A 2 x 2 orthogonal JSON map with these layers, its tileset embedded.
std::string mapWith(const std::string& layers, const std::string& mapMembers = "") {
    // Text in mapMembers must end with its own comma, because "tilesets" follows directly. Several
    // layers need commas between them. At 2 x 2 a layer is full with four gids.
    return "{\"type\":\"map\",\"orientation\":\"orthogonal\",\"width\":2,\"height\":2,"
           "\"tilewidth\":8,\"tileheight\":8," +
           mapMembers +
           "\"tilesets\":[{\"firstgid\":1,\"name\":\"t\",\"tilewidth\":8,\"tileheight\":8,"
           "\"columns\":0}],\"layers\":[" +
           layers + "]}";
}

// The data argument is raw JSON and brings its own brackets or quotes, so base64 text fits as well
// as an array. The name is not escaped here, and members must end with a comma. As members come
// before "data", a second data key passed there is the first one in the document.
std::string tileLayer(const std::string& data, const std::string& name = "ground",
                      const std::string& members = "") {
    return "{\"type\":\"tilelayer\",\"name\":\"" + name + "\",\"width\":2,\"height\":2," + members +
           "\"data\":" + data + "}";
}

// The last gid is the layer's number, so no two layers hold the same cells and a marker resolved
// to the wrong array shows up as a difference. Layer 10, for instance, holds 1,2,3,10.
std::string tileLayers(int count) {
    std::string layers;
    for (int i = 0; i < count; ++i)
        layers += (i ? "," : "") + tileLayer("[1,2,3," + std::to_string(i) + "]");
    return layers;
}

// The layer has no data member of its own; its gids come only from the chunks, each with its own
// "data" array to be cut.
std::string infiniteWith(const std::string& chunks) {
    return "{\"type\":\"map\",\"infinite\":true,\"width\":2,\"height\":2,\"tilewidth\":8,"
           "\"tileheight\":8,\"layers\":[{\"type\":\"tilelayer\",\"name\":\"inf\",\"chunks\":[" +
           chunks + "]}]}";
}

// Each chunk is 2 x 1 cells, so "[1,2]" fills it and "[3]" is one gid short.
std::string chunk(int x, int y, const std::string& data) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
           ",\"width\":2,\"height\":1,\"data\":" + data + "}";
}

// The switch outlives the call, so it is set before the read and turned on again after it,
// whichever way was asked for. Tests that run later thus read with arrays cut.
MapRead readWithArraysAside(const std::string& path, bool aside) {
    tmxjson::setDataArraysAside(aside);
    MapRead read = readMap(path, true);
    tmxjson::setDataArraysAside(true);
    return read;
}

}  // namespace

TEST(JsonLayerArraysTest, OnlyDataArraysOfTileNumbersAreCut) {
    struct Case {
        const char* what;
        std::string document;
        std::string marked;  // empty: the document is left as it is
        // The arrays expected to be taken out, in document order; empty where nothing may be cut.
        tmxjson::CutArrays cells;
    };
    // After ten cut arrays the next marker is 10, two characters. "[5,6]" has three between its
    // brackets and is cut; "[5]" has one and must stay. A one-number array that stays would look
    // like a marker, here for cells[5], so the whole document is then left alone. "[5,6]" after a
    // thousand arrays is also too short, for 1000, but two numbers cannot be taken for a marker
    // and the other cuts stand. A key with a backslash also leaves everything uncut, as it may
    // spell "data" in another way.
    const Case cases[] = {
        {"a data array", "{\"data\":[1,2,3]}", "{\"data\":[0]}", {{1, 2, 3}}},
        {"blanks everywhere",
         "{ \"data\" :\n[ 1 ,\t2\r\n,3 ]\n}",
         "{ \"data\" :\n[0]\n}",
         {{1, 2, 3}}},
        {"a single number", "{\"data\":[5]}", "{\"data\":[0]}", {{5}}},
        {"numbers up to 2^32 - 1",
         "{\"data\":[4294967295,0,10]}",
         "{\"data\":[0]}",
         {{4294967295u, 0, 10}}},
        {"chunks in document order",
         "{\"chunks\":[{\"data\":[1,2]},{\"x\":0,\"data\":[3,4]}]}",
         "{\"chunks\":[{\"data\":[0]},{\"x\":0,\"data\":[1]}]}",
         {{1, 2}, {3, 4}}},
        // Numbers followed by eight bytes of the document are read a word
        // at a time, those at its very end a digit at a time.
        {"numbers of every length",
         "{\"data\":[0,7,10,99,100,1000,12345,123456,1234567,12345678,123456789,4294967295,8,"
         "2147483649],\"more\":\"........\"}",
         "{\"data\":[0],\"more\":\"........\"}",
         {{0, 7, 10, 99, 100, 1000, 12345, 123456, 1234567, 12345678, 123456789, 4294967295u, 8,
           2147483649u}}},
        {"a leading zero read a word at a time",
         "{\"data\":[1,0012,2],\"more\":\"........\"}",
         "",
         {}},
        {"a number past 2^32 - 1 read a word at a time",
         "{\"data\":[4294967296,1],\"more\":\"........\"}",
         "",
         {}},
        {"a number past 2^32 - 1", "{\"data\":[4294967296,1]}", "", {}},
        {"a negative number", "{\"data\":[1,-2]}", "", {}},
        {"negative zero", "{\"data\":[-0,1]}", "", {}},
        {"a fraction", "{\"data\":[1.0,2]}", "", {}},
        {"an exponent", "{\"data\":[1e2,2]}", "", {}},
        {"a leading zero", "{\"data\":[01,2]}", "", {}},
        {"a trailing comma", "{\"data\":[1,2,]}", "", {}},
        {"two commas", "{\"data\":[1,,2]}", "", {}},
        {"numbers without a comma", "{\"data\":[1 2,3]}", "", {}},
        {"base64 text", "{\"data\":\"AQAAAA==\"}", "", {}},
        {"an empty array, left among cut ones",
         "{\"a\":{\"data\":[ ]},\"b\":{\"data\":[1,2]}}",
         "{\"a\":{\"data\":[ ]},\"b\":{\"data\":[0]}}",
         {{1, 2}}},
        {"a nested array, left among cut ones",
         "{\"data\":[[1],[2]],\"b\":{\"data\":[1,2]}}",
         "{\"data\":[[1],[2]],\"b\":{\"data\":[0]}}",
         {{1, 2}}},
        {"a data array holding a data key",
         "{\"data\":[{\"data\":[1,2]}]}",
         "{\"data\":[{\"data\":[0]}]}",
         {{1, 2}}},
        {"a string in a data array",
         "{\"data\":[1,\"]\"],\"b\":{\"data\":[1,2]}}",
         "{\"data\":[1,\"]\"],\"b\":{\"data\":[0]}}",
         {{1, 2}}},
        {"other keys and \"data\" as a value",
         "{\"name\":\"data\",\"x\":[1,2],\"datas\":[3,4],\"Data\":[5,6]}",
         "",
         {}},
        {"\"data\" inside strings",
         "{\"t\":\"\\\"data\\\":[1,2]\",\"u\":\"a\\\\\",\"data\":[3,4]}",
         "{\"t\":\"\\\"data\\\":[1,2]\",\"u\":\"a\\\\\",\"data\":[0]}",
         {{3, 4}}},
        {"a string ending in an escaped backslash then a data key",
         "{\"s\":\"\\\\\\\\\",\"data\":[9,8]}",
         "{\"s\":\"\\\\\\\\\",\"data\":[0]}",
         {{9, 8}}},
        {"a key with a backslash", "{\"data\":[1,2],\"d\\u0061ta\":[3,4]}", "", {}},
        {"a key with an escaped quote", "{\"data\":[1,2],\"a\\\"b\":1}", "", {}},
        {"a value with a backslash",
         "{\"s\":\"d\\u0061ta\",\"data\":[1,2]}",
         "{\"s\":\"d\\u0061ta\",\"data\":[0]}",
         {{1, 2}}},
        {"an array too short for its marker, holding one number",
         manyArraysThen(10, "\"data\":[5]"),
         "",
         {}},
        {"an array too short for its marker, holding two numbers",
         manyArraysThen(1000, "\"data\":[5,6]"), manyMarkersThen(1000, "\"data\":[5,6]"),
         sevens(1000)},
        {"an array just long enough for its marker", manyArraysThen(10, "\"data\":[5,6]"),
         manyMarkersThen(10, "\"data\":[10]"), with(sevens(10), {5, 6})},
        {"a lone number past 2^32 - 1 left beside a cut array",
         "{\"data\":[1,2],\"b\":{\"data\":[4294967296]}}",
         "",
         {}},
        {"a lone negative number left beside a cut array",
         "{\"data\":[1,2],\"b\":{\"data\":[ -3 ]}}",
         "",
         {}},
        {"a document ending inside a string",
         "{\"data\":[1,2],\"s\":\"ab",
         "{\"data\":[0],\"s\":\"ab",
         {{1, 2}}},
        {"an array without its end", "{\"data\":[1,2", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Cut result = cut(c.document);
        // An empty marked field expects the input back unchanged, including arrays that could have
        // been cut on their own.
        EXPECT_EQ(result.document, c.marked.empty() ? c.document : c.marked);
        // Cells are checked for untouched documents too: with "a key with a backslash" the array
        // [1,2] comes before the key that rules cutting out, and must not be left in cells.
        EXPECT_EQ(result.cells, c.cells);
    }
}

// The read with the parser given everything serves as the expected result, so the cases carry no
// outcome of their own. Malformed and refused maps belong here as much as good ones: both ways
// must refuse them with the same words.
TEST(JsonLayerArraysTest, MapsReadTheSameWithArraysCutOrParsedWhole) {
    const std::string good = "[1,2,3,4]";
    struct Case {
        const char* what;
        std::string document;
    };
    // The layer counts are chosen around the marker's length. Eleven layers use markers 0 to 10,
    // and "1,2,3,10" has room for the last. After ten layers a lone "[5]" has no room for 10.
    const Case cases[] = {
        {"one layer", mapWith(tileLayer(good))},
        {"blanks everywhere", mapWith(tileLayer("[\n 1 ,\t2\r\n, 3,4\n ]"))},
        {"gids up to 2^32 - 1, flags and all",
         mapWith(tileLayer("[4294967295,2147483649,1073741826,0]"))},
        {"a gid past 2^32 - 1", mapWith(tileLayer("[4294967296,1,2,3]"))},
        {"a negative gid", mapWith(tileLayer("[1,-2,3,4]"))},
        {"a fraction", mapWith(tileLayer("[1,2.5,3,4]"))},
        {"an exponent", mapWith(tileLayer("[1,2e0,3,4]"))},
        {"a leading zero", mapWith(tileLayer("[1,02,3,4]"))},
        {"text among the gids", mapWith(tileLayer("[1,\"2\",3,4]"))},
        {"too few gids", mapWith(tileLayer("[1,2,3]"))},
        {"too many gids", mapWith(tileLayer("[1,2,3,4,5]"))},
        {"an empty array", mapWith(tileLayer("[]"))},
        {"a lone gid", mapWith(tileLayer("[5]"))},
        {"base64 encoding with an array",
         mapWith(tileLayer(good, "b", "\"encoding\":\"base64\","))},
        {"an unknown encoding with an array",
         mapWith(tileLayer(good, "b", "\"encoding\":\"base32\","))},
        {"compression with an array", mapWith(tileLayer(good, "b", "\"compression\":\"zlib\","))},
        {"base64 text", mapWith(tileLayer("\"AQAAAAIAAAADAAAABAAAAA==\""))},
        {"\"data\" as a string value and inside strings",
         mapWith(tileLayer(good, "data", "\"class\":\"\\\"data\\\":[9]\\\\\",") + "," +
                 tileLayer("[4,3,2,1]", "\\\"data\\\":[1,2,3,4]"))},
        // The first "data" member is the one read; it holds what a marker
        // would.
        {"a key with a backslash naming the data",
         mapWith(tileLayer(good, "k", "\"d\\u0061ta\":[0],"))},
        {"the data given twice", mapWith(tileLayer(good, "twice", "\"data\":[4,3,2,1],"))},
        {"data arrays where no layer reads them",
         mapWith(
             tileLayer(good) + ",{\"type\":\"objectgroup\",\"data\":[1,2,3,4],\"objects\":[]}",
             "\"properties\":[{\"name\":\"c\",\"type\":\"class\",\"value\":{\"data\":[1,2]}}],")},
        {"eleven layers, the last marker two digits long", mapWith(tileLayers(11))},
        {"a lone gid after ten cut arrays",
         mapWith(tileLayers(10) + ",{\"type\":\"tilelayer\",\"name\":\"one\",\"data\":[5]}")},
        {"a lone gid past 2^32 - 1 beside a cut array",
         mapWith(tileLayer(good) + ",{\"type\":\"tilelayer\",\"data\":[4294967296]}")},
        {"chunks of an infinite map",
         infiniteWith(chunk(0, 0, "[1,2]") + "," + chunk(0, 1, "[ 3 , 4 ]"))},
        {"a chunk short of gids", infiniteWith(chunk(0, 0, "[1,2]") + "," + chunk(2, 0, "[3]"))},
        {"a chunk holding a negative gid", infiniteWith(chunk(0, 0, "[1,-2]"))},
        {"a chunk claiming more cells than its data",
         infiniteWith("{\"x\":0,\"y\":0,\"width\":4096,\"height\":4096,\"data\":[1,2]}")},
        {"a map cut short", mapWith(tileLayer(good)).substr(0, 200)},
        {"a byte-order mark", "\xEF\xBB\xBF" + mapWith(tileLayer(good))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both reads use this one file, so a path appearing in a message is the same on both
        // sides.
        const TempFile file(c.document, ".tmj");
        const MapRead whole = readWithArraysAside(file.path(), false);
        const MapRead aside = readWithArraysAside(file.path(), true);
        EXPECT_EQ(aside.ok, whole.ok);
        EXPECT_EQ(aside.problem, whole.problem);
        EXPECT_EQ(aside.lines, whole.lines);
        // An empty description means that no difference was found between the two models.
        EXPECT_EQ(modelcompare::describe(modelcompare::differences(whole.map, aside.map)), "");
    }
}

// Agreement between the two ways does not say what the gids are, so this test states them for the
// cut way. Two layers with different numbers show that each gets its own array back.
TEST(JsonLayerArraysTest, CutArraysFillTheCells) {
    const TempFile file(mapWith(tileLayer("[1,2,3,4]") + "," + tileLayer("[4294967295,3,2,1]")),
                        ".tmj");
    const MapRead read = readWithArraysAside(file.path(), true);
    // A refused map stops the test here, before layers that may not exist are indexed.
    ASSERT_TRUE(read.ok) << read.problem;
    ASSERT_EQ(read.map.layers.size(), 2u);
    EXPECT_EQ(read.map.layers[0].gids, (TileCells{1, 2, 3, 4}));
    // The largest 32-bit gid arrives whole, with its high bits still in place.
    EXPECT_EQ(read.map.layers[1].gids, (TileCells{4294967295u, 3, 2, 1}));
}

// The parser counts an array's elements only up to 2^24 - 1. A map of that
// many cells (4095 x 4097) whose data holds one gid more is refused for the
// true count, whether the array is cut or parsed, and no gid lands past the
// cells.
TEST(JsonLayerArraysTest, ArraysPastTheParsersCountAreCountedInFull) {
    // This is 16777216 gids, one more than the 4095 x 4097 = 16777215 cells. A count that stopped
    // at 2^24 - 1 would match the cells exactly, and the surplus gid would go unnoticed.
    const size_t gids = size_t(1) << 24;
    std::string zeros;
    // The text is one "0" and then ",0" for each further gid, 2 * gids - 1 characters, so this
    // reserve covers it without regrowing.
    zeros.reserve(2 * gids);
    zeros += "0";
    for (size_t i = 1; i < gids; ++i) zeros += ",0";
    const TempFile file(
        "{\"width\":4095,\"height\":4097,\"tilewidth\":8,\"tileheight\":8,"
        "\"layers\":[{\"type\":\"tilelayer\",\"name\":\"g\",\"data\":[" +
            zeros + "]}]}",
        ".tmj");
    // The file already holds the document, so the roughly 32 MB of text is given up before the two
    // large reads. Clearing alone would keep the capacity.
    zeros.clear();
    zeros.shrink_to_fit();
    for (bool aside : {true, false}) {
        SCOPED_TRACE(aside ? "cut" : "parsed");
        const MapRead read = readWithArraysAside(file.path(), aside);
        EXPECT_FALSE(read.ok);
        // The same wording is required from both ways, with the true count in it.
        EXPECT_EQ(read.problem,
                  "layer 'g' data holds 16777216 values for 16777215 cells; layer refused");
    }
}
