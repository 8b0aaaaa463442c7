// The map model reader: what TMXReader puts into a TMXMap for each feature of
// the editor's format, checked against the values the fixture files hold
// (scripts/make_model_fixtures.py writes them into tests/data/model/; the
// editor's own JSON export of each agrees with the values below). No OpenGL
// context is needed: images are only measured.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "MapFolder.h"
#include "MapRead.h"
#include "TMXReader.h"

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// The path is relative, so the tests have to run with the folder that holds data/ as the working
// directory. The expected picture paths in the tables below start from the same place.
const std::string kModel = "data/model/";

using Read = MapRead;

// Reads a fixture that must read cleanly; the test stops at the first
// assertion otherwise.
TMXMap fixture(const std::string& name) {
    // The failure is recorded with EXPECT because ASSERT needs a function that returns void. The
    // map is therefore handed back even after a failed read, and callers check sizes and pointers
    // with ASSERT before they index or dereference.
    Read r = readMap(kModel + name);
    EXPECT_TRUE(r.ok) << name << ": " << r.problem;
    // The map is a member of a local, not the local itself, so without std::move the return would
    // copy it.
    return std::move(r.map);
}

// Searching backwards from position 0 can match only at index 0, so a line counts when it starts
// with the prefix. The same words further inside a line do not count.
Lines warnings(const Lines& lines) {
    Lines found;
    for (const std::string& line : lines)
        if (line.rfind("Warning: ", 0) == 0) found.push_back(line);
    return found;
}

// Whether a path the reader reports names the same file as the expected
// one (the reader may write "sub/../x" or "x").
bool sameFile(const std::string& reported, const std::string& expected) {
    // With an error code, equivalent answers false instead of throwing when a path does not exist.
    // A missing file then shows up as an ordinary failed check, and an empty reported path is
    // turned down before the file system is asked.
    std::error_code ec;
    return !reported.empty() && fs::equivalent(reported, expected, ec);
}

// Depth-first list of a layer tree with each layer's depth, a group before
// its children.
void flatten(const std::vector<TMXLayer>& layers, int depth,
             std::vector<std::pair<int, const TMXLayer*>>& out) {
    // Each layer is appended before the call for its children, which gives the depth-first order.
    // For layers.tmx that is floor 0, outer 0, inner 1, deep 2, marks 2, sky 1, top 0.
    for (const TMXLayer& layer : layers) {
        // The stored pointer leads into the map's own vectors. Changing a layer vector or
        // destroying the map leaves the list dangling.
        out.emplace_back(depth, &layer);
        flatten(layer.layers, depth + 1, out);
    }
}

// The result borrows from the map, so call it on a named map that lives as long as the list. A
// temporary passed here would be gone before the first pointer is used.
std::vector<std::pair<int, const TMXLayer*>> flattened(const TMXMap& map) {
    std::vector<std::pair<int, const TMXLayer*>> out;
    flatten(map.layers, 0, out);
    return out;
}

// These are or-ed with a tile number to build the expected gids: kH | 7 is tile number 7 with the
// horizontal flip set.
constexpr uint32_t kH = TMXGid::FlipHorizontal;
constexpr uint32_t kV = TMXGid::FlipVertical;

}  // namespace

// Every fixture is read without a refusal and without a warning.
TEST(TMXReaderTest, EveryFixtureReadsCleanly) {
    // A new fixture in data/model/ is covered by this check only once it is added to the list.
    const char* const files[] = {
        "map_hexagonal.tmx", "map_staggered.tmx", "properties.tmx", "tilesets.tmx",
        "layers.tmx",        "derived_ids.tmx",   "objects.tmx",    "templates.tmx",
        "infinite.tmx",      "imagelayers.tmx",   "sub/nested.tmx",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // readMap is used rather than fixture because the check needs the problem text and the
        // captured output lines as well as the map.
        const Read r = readMap(kModel + file);
        EXPECT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(r.problem, "");
        // Comparing the whole list with an empty one, rather than its size with 0, makes a failure
        // print the warnings themselves.
        EXPECT_EQ(warnings(r.lines), Lines{});
    }
}

TEST(TMXReaderTest, MapAttributes) {
    // One row holds everything expected of a map element. The rows are filled by position, so a
    // field added here needs a value at the same place in every row.
    struct Case {
        const char* file;
        TMXOrientation orientation;
        TMXRenderOrder renderOrder;
        int width, height, tileWidth, tileHeight, hexSideLength;
        TMXStaggerAxis staggerAxis;
        TMXStaggerIndex staggerIndex;
        double parallaxOriginX, parallaxOriginY;
        // An optional keeps "no background" apart from every colour value, including 0.
        std::optional<uint32_t> background;
        const char* className;
        bool infinite;
    };
    // Colours are written with alpha in the top byte: 0x80112233 has alpha 0x80 and red 0x11,
    // while the 6-digit colour of the second map gets 0xFF there.
    const Case cases[] = {
        {"map_hexagonal.tmx", TMXOrientation::Hexagonal, TMXRenderOrder::LeftUp, 4, 4, 14, 12, 6,
         TMXStaggerAxis::X, TMXStaggerIndex::Even, 12.5, -4, 0x80112233u, "Level", false},
        // A 6-digit colour is opaque.
        {"map_staggered.tmx", TMXOrientation::Staggered, TMXRenderOrder::RightUp, 3, 2, 32, 16, 0,
         TMXStaggerAxis::Y, TMXStaggerIndex::Odd, 0, 0, 0xFFA0B0C0u, "", false},
        {"infinite.tmx", TMXOrientation::Orthogonal, TMXRenderOrder::RightDown, 30, 20, 16, 16, 0,
         TMXStaggerAxis::Y, TMXStaggerIndex::Odd, 0, 0, std::nullopt, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const TMXMap map = fixture(c.file);
        EXPECT_EQ(map.orientation, c.orientation);
        EXPECT_EQ(map.renderOrder, c.renderOrder);
        EXPECT_EQ(map.width, c.width);
        EXPECT_EQ(map.height, c.height);
        EXPECT_EQ(map.tileWidth, c.tileWidth);
        EXPECT_EQ(map.tileHeight, c.tileHeight);
        EXPECT_EQ(map.hexSideLength, c.hexSideLength);
        EXPECT_EQ(map.staggerAxis, c.staggerAxis);
        EXPECT_EQ(map.staggerIndex, c.staggerIndex);
        EXPECT_DOUBLE_EQ(map.parallaxOriginX, c.parallaxOriginX);
        EXPECT_DOUBLE_EQ(map.parallaxOriginY, c.parallaxOriginY);
        // Two optionals are equal when both are empty or both hold the same value, so a colour
        // where none is expected fails, and so does a missing one.
        EXPECT_EQ(map.backgroundColor, c.background);
        EXPECT_EQ(map.className, c.className);
        EXPECT_EQ(map.infinite, c.infinite);
    }
    // The loop's maps end with each pass, so the hexagonal one is read again for its properties.
    // These sit outside the table because the other rows have no such values to compare.
    const TMXMap hex = fixture("map_hexagonal.tmx");
    EXPECT_EQ(hex.properties.getString("music"), "cave.ogg");
    EXPECT_EQ(hex.properties.getInt("difficulty"), 3);
}

// Each property keeps its name, type and value (normalised as text) in
// document order.
TEST(TMXReaderTest, PropertiesKeepTypeAndNormalisedValue) {
    // The value is compared as text for all types, since the property list keeps the normalised
    // text. Turning it into numbers and colours belongs to the typed getters, which are checked
    // further down.
    struct Case {
        const char* name;
        TMXPropertyType type;
        const char* value;
    };
    // The rows follow document order because they are matched by index. Colours are normalised to
    // eight digits with alpha first, as in "#ff112233", and an unset colour keeps an empty text. A
    // class property has an empty text too, since its content lies in its members.
    const Case cases[] = {
        {"title", TMXPropertyType::String, "Cave"},
        {"story", TMXPropertyType::String, "line one\nline two"},
        {"count", TMXPropertyType::Int, "42"},
        {"depth", TMXPropertyType::Int, "-7"},
        {"speed", TMXPropertyType::Float, "2.5"},
        {"dark", TMXPropertyType::Bool, "true"},
        {"windy", TMXPropertyType::Bool, "false"},
        {"tint", TMXPropertyType::Color, "#8000ff00"},
        {"sky", TMXPropertyType::Color, "#ff112233"},
        {"nothing", TMXPropertyType::Color, ""},
        {"portrait", TMXPropertyType::File, "../img/hero.png"},
        {"target", TMXPropertyType::Object, "3"},
        {"stats", TMXPropertyType::Class, ""},
    };
    const TMXMap map = fixture("properties.tmx");
    const std::vector<TMXProperty>& list = map.properties.list;
    // The loop runs over the list but also indexes the table, so a surplus property would read
    // past the end of the table if this were not fatal.
    ASSERT_EQ(list.size(), std::size(cases));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(list[i].name, cases[i].name);
        EXPECT_EQ(list[i].type, cases[i].type);
        EXPECT_EQ(list[i].value, cases[i].value);
    }
    // The name of the class is kept on the property itself, so it is read through find. getClass
    // leads to the members and does not carry it.
    EXPECT_EQ(map.properties.find("stats")->propertyType, "Stats");
}

namespace {

// Names the getter to use, so that a table row can pick one. The numeric value appears only in the
// trace message, where String is 0 and Object is 5.
enum class Lookup { String, Int, Float, Bool, Color, Object };
// The parentheses keep this marker apart from every real answer in the table, so a fallback cannot
// be mistaken for a stored text.
const char* const kFallback = "(fallback)";

// A typed lookup's answer as text, or kFallback when the lookup gave back
// its default: each getter is asked with two different defaults, and only a
// default comes back changed.
std::string lookup(const TMXProperties& p, Lookup kind, const std::string& name) {
    // Every case works the same way. For "count" as Int both calls give 42, so the answer is "42";
    // for "title" as Int they give -1 and -2, which differ, so the lookup fell back.
    std::ostringstream out;
    switch (kind) {
        case Lookup::String: {
            const std::string a = p.getString(name, "a"), b = p.getString(name, "b");
            if (a != b) return kFallback;
            out << a;
            break;
        }
        case Lookup::Int: {
            // Asking twice leaves no reserved value: a stored -1 would come back from both calls
            // and still be told apart from a default. The same holds for the other numeric cases.
            const int a = p.getInt(name, -1), b = p.getInt(name, -2);
            if (a != b) return kFallback;
            out << a;
            break;
        }
        case Lookup::Float: {
            // Comparing doubles with != is exact on purpose. Both calls return the same stored
            // value when there is one, so no rounding can come between them. The stream then
            // prints 2.5 as "2.5" and a widened 42 as "42", without a decimal point.
            const double a = p.getFloat(name, -1), b = p.getFloat(name, -2);
            if (a != b) return kFallback;
            out << a;
            break;
        }
        case Lookup::Bool: {
            // Here two defaults are indispensable. A bool has no third value to serve as a marker,
            // so a stored false could not be told from a default of false with one call.
            const bool a = p.getBool(name, false), b = p.getBool(name, true);
            if (a != b) return kFallback;
            out << (a ? "true" : "false");
            break;
        }
        case Lookup::Color: {
            const uint32_t a = p.getColor(name, 1), b = p.getColor(name, 2);
            if (a != b) return kFallback;
            // The hex text has no prefix and no leading zeros, so the table writes 0x8000FF00 as
            // "8000ff00". A colour with alpha below 0x10 would print fewer than eight digits.
            out << std::hex << a;
            break;
        }
        case Lookup::Object: {
            // The getter for object references is asked directly here. The Int case can also read
            // a reference, but this one must refuse a plain int such as "count".
            const int a = p.getObject(name, -1), b = p.getObject(name, -2);
            if (a != b) return kFallback;
            out << a;
            break;
        }
    }
    return out.str();
}

}  // namespace

// Typed lookups give the value for their own type (ints widen to floats,
// object ids read as ints) and the caller's default for any other type or a
// missing name.
TEST(TMXReaderTest, TypedLookupsGiveTheDefaultForAnotherType) {
    // Each row pairs a property with a getter. One property appears in several rows, so that its
    // own type and the types it must not answer for are both covered.
    struct Case {
        const char* name;
        Lookup kind;
        const char* expected;
    };
    // Conversions go one way only. "count" (int) answers as a float, but "speed" (2.5) falls back
    // as an int instead of being cut to 2; "target" (object) answers as an int, but "count" falls
    // back as an object. A file path reads as a string. "nothing" is a colour without a value, so
    // the caller's default comes back even for its own type.
    const Case cases[] = {
        {"title", Lookup::String, "Cave"},
        {"story", Lookup::String, "line one\nline two"},
        {"portrait", Lookup::String, "../img/hero.png"},
        {"count", Lookup::String, kFallback},
        {"title", Lookup::Int, kFallback},
        {"count", Lookup::Int, "42"},
        {"depth", Lookup::Int, "-7"},
        {"speed", Lookup::Int, kFallback},
        {"target", Lookup::Int, "3"},
        {"dark", Lookup::Int, kFallback},
        {"speed", Lookup::Float, "2.5"},
        {"count", Lookup::Float, "42"},
        {"title", Lookup::Float, kFallback},
        {"dark", Lookup::Bool, "true"},
        {"windy", Lookup::Bool, "false"},
        {"count", Lookup::Bool, kFallback},
        {"title", Lookup::Bool, kFallback},
        {"tint", Lookup::Color, "8000ff00"},
        {"sky", Lookup::Color, "ff112233"},
        {"nothing", Lookup::Color, kFallback},
        {"title", Lookup::Color, kFallback},
        {"target", Lookup::Object, "3"},
        {"count", Lookup::Object, kFallback},
        {"stats", Lookup::String, kFallback},
        {"stats", Lookup::Int, kFallback},
        {"missing", Lookup::String, kFallback},
        {"missing", Lookup::Int, kFallback},
        {"missing", Lookup::Float, kFallback},
        {"missing", Lookup::Bool, kFallback},
        {"missing", Lookup::Color, kFallback},
        {"missing", Lookup::Object, kFallback},
    };
    const TMXMap map = fixture("properties.tmx");
    for (const Case& c : cases) {
        // The trace names both the property and the getter, as neither alone identifies a row.
        SCOPED_TRACE(std::string(c.name) + " as lookup " + std::to_string(int(c.kind)));
        // lookup returns a std::string, so the comparison with the table's pointer is by content,
        // for the fallback marker as well.
        EXPECT_EQ(lookup(map.properties, c.kind, c.name), c.expected);
    }
}

TEST(TMXReaderTest, ClassPropertiesHoldTheirMembers) {
    const TMXMap map = fixture("properties.tmx");
    // getClass returns a pointer to the nested property set, which offers the same lookups as the
    // map's own. Classes inside classes are reached by calling it again on the result.
    const TMXProperties* stats = map.properties.getClass("stats");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->list.size(), 2u);
    EXPECT_EQ(stats->getInt("hp"), 10);
    const TMXProperties* origin = stats->getClass("origin");
    ASSERT_NE(origin, nullptr);
    // The class name of the nested value is asked of the set that contains it, stats, since origin
    // points at the members only.
    EXPECT_EQ(stats->find("origin")->propertyType, "Point");
    EXPECT_DOUBLE_EQ(origin->getFloat("x"), 1.5);
    // Only class properties have members.
    EXPECT_EQ(map.properties.getClass("title"), nullptr);
    // A missing name gives null just as a property of another type does, so a null result does not
    // say which of the two it was.
    EXPECT_EQ(map.properties.getClass("missing"), nullptr);
}

// Properties of a tileset, a tile, a layer and an object are their own.
TEST(TMXReaderTest, PropertiesOfEveryElement) {
    // The checks walk from the outside in: tileset, one of its tiles, a tile layer, then an
    // object. Each looks for a value that belongs to that element alone.
    const TMXMap map = fixture("properties.tmx");
    ASSERT_EQ(map.tilesets.size(), 1u);
    const TMXTileset& tileset = map.tilesets[0];
    EXPECT_TRUE(tileset.properties.getBool("solid"));
    // A tile lookup gives null for a tile without data of its own, so the pointer is checked
    // before its properties are used.
    ASSERT_NE(tileset.tile(2), nullptr);
    EXPECT_DOUBLE_EQ(tileset.tile(2)->properties.getFloat("cost"), 0.25);
    const TMXLayer* ground = map.findLayer("ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->properties.getInt("z"), 5);
    const TMXLayer* things = map.findLayer("things");
    ASSERT_NE(things, nullptr);
    ASSERT_EQ(things->objects.size(), 1u);
    const TMXProperties& door = things->objects[0].properties;
    // The stored reference is 0, which is why the default is -1. With a default of 0, a missing
    // property would pass as well.
    EXPECT_EQ(door.getObject("opens", -1), 0);
    EXPECT_EQ(door.getString("key"), "gold");
    // The map's own properties stay apart from its children's.
    EXPECT_EQ(map.properties.find("z"), nullptr);
    // Checked in the other direction too: a layer does not answer with a property that was set on
    // the map.
    EXPECT_EQ(ground->properties.find("title"), nullptr);
}

TEST(TMXReaderTest, TilesetsAndTheirCut) {
    // The first gid, the cut and the picture of one tileset. The transparent colour is an optional
    // of three bytes without alpha, so 0xFF00FF is magenta and an absent one is not the same as
    // black, 0.
    struct Case {
        int firstGid;
        const char* source;
        const char* name;
        const char* className;
        int tileWidth, tileHeight, spacing, margin, columns, tileCount, offsetX, offsetY;
        TMXObjectAlignment alignment;
        const char* imageSource;  // as written
        const char* imageFile;    // where it is, from tests/
        std::optional<uint32_t> trans;
        int imageWidth, imageHeight;
    };
    // The first row's columns follow from the picture: 54 pixels less a margin of 1 on both sides
    // is 52, one spacing of 2 is added back for the last column, and 54 / (16 + 2) gives 3. The
    // height gives (36 - 2 + 2) / 18 = 2 rows, so 6 tiles. The first gids run on from the counts:
    // 1 + 6 = 7, 7 + 8 = 15, 15 + 2 = 17.
    const Case cases[] = {
        {1, "", "framed", "Walls", 16, 16, 2, 1, 3, 6, 2, -3, TMXObjectAlignment::Bottom,
         "framed.png", "data/model/framed.png", 0xFF00FFu, 54, 36},
        {7, "tilesets/terrain.tsx", "terrain", "Ground", 16, 16, 0, 0, 4, 8, 0, 0,
         TMXObjectAlignment::Unspecified, "../terrain.png", "data/model/terrain.png", std::nullopt,
         64, 32},
        // 34 pixels hold 2 tiles of 16 with spacing 2, since no spacing
        // follows the last column.
        {15, "", "spaced", "", 16, 16, 2, 0, 2, 2, 0, 0, TMXObjectAlignment::Unspecified,
         "spaced34x16.png", "data/model/spaced34x16.png", std::nullopt, 34, 16},
        // An image collection: its tile count is its number of tiles.
        {17, "tilesets/collection.tsx", "things", "", 32, 48, 0, 0, 0, 3, 0, 0,
         TMXObjectAlignment::Unspecified, "", "", std::nullopt, 0, 0},
    };
    const TMXMap map = fixture("tilesets.tmx");
    // The tilesets are matched with the rows by index, so a different number has to stop the test
    // before the loop.
    ASSERT_EQ(map.tilesets.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TMXTileset& t = map.tilesets[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.firstGid, c.firstGid);
        EXPECT_EQ(t.source, c.source);
        EXPECT_EQ(t.name, c.name);
        EXPECT_EQ(t.className, c.className);
        EXPECT_EQ(t.tileWidth, c.tileWidth);
        EXPECT_EQ(t.tileHeight, c.tileHeight);
        EXPECT_EQ(t.spacing, c.spacing);
        EXPECT_EQ(t.margin, c.margin);
        EXPECT_EQ(t.columns, c.columns);
        EXPECT_EQ(t.tileCount, c.tileCount);
        EXPECT_EQ(t.offsetX, c.offsetX);
        EXPECT_EQ(t.offsetY, c.offsetY);
        EXPECT_EQ(t.objectAlignment, c.alignment);
        EXPECT_EQ(t.image.source, c.imageSource);
        // An empty imageFile marks the collection row: such a tileset has no picture of its own,
        // since each tile brings one.
        EXPECT_EQ(t.isCollection(), c.imageFile[0] == '\0');
        if (c.imageFile[0] != '\0') {
            // The path is compared as a file and not as text, because "tilesets/../terrain.png"
            // and "terrain.png" are equally good answers.
            EXPECT_TRUE(sameFile(t.image.path, c.imageFile)) << t.image.path;
        }
        EXPECT_EQ(t.image.trans, c.trans);
        EXPECT_EQ(t.image.width, c.imageWidth);
        EXPECT_EQ(t.image.height, c.imageHeight);
        // The decoded size is kept beside the width and height checked above. In these fixtures
        // the two agree, so both are held against the same numbers.
        EXPECT_EQ(t.image.decodedWidth, c.imageWidth);
        EXPECT_EQ(t.image.decodedHeight, c.imageHeight);
    }
    EXPECT_EQ(map.tilesets[0].properties.getString("theme"), "dungeon");
    EXPECT_EQ(map.tilesets[1].properties.getString("biome"), "forest");
}

// tilesetFor picks the tileset with the largest firstGid not above the
// gid's number, flags ignored.
TEST(TMXReaderTest, TilesetForAGid) {
    // The expected tileset is named by its first gid. 0 can stand for none because the first gids
    // in this map start at 1.
    struct Case {
        uint32_t gid;
        int firstGid;  // 0: none
    };
    // Both ends of each range are probed: 6 still belongs to the tileset at 1, and 7 starts the
    // next. The last tileset has no upper end, so 100 gives 17 too. Gid 20 is tile id 3 of the
    // collection, which holds only 3 tiles but skips an id, so its tile count does not bound its
    // ids. kH alone has the number 0 and names no tile.
    const Case cases[] = {
        {0, 0},
        {1, 1},
        {6, 1},
        {7, 7},
        {14, 7},
        {15, 15},
        {16, 15},
        {17, 17},
        {20, 17},
        {100, 17},
        {kH | 7, 7},
        {kH | kV | 1, 1},
        {TMXGid::FlipDiagonal | 15, 15},
        {kH, 0},
    };
    const TMXMap map = fixture("tilesets.tmx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gid);
        const TMXTileset* t = map.tilesetFor(c.gid);
        // A null answer is mapped to 0, so that rows with and without a tileset share one
        // comparison.
        EXPECT_EQ(t ? t->firstGid : 0, c.firstGid);
    }
    // The layer's cells name tiles of every tileset.
    const TMXLayer* ground = map.findLayer("ground");
    ASSERT_NE(ground, nullptr);
    // The cells come row by row from the top left, with 0 for an empty one. 17, 19 and 20 are the
    // collection's ids 0, 2 and 3 counted from its first gid.
    EXPECT_EQ(ground->gids,
              (std::vector<uint32_t>{1, 6, 7, 14, 15, 16, 17, 19, 20, 0, 0, 0, 0, 0, 0, 2}));
}

TEST(TMXReaderTest, ImageCollectionTiles) {
    // The source is the text in the tileset file, relative to that file's folder; the file is
    // where it leads. From tilesets/, "../collection/rock.png" ends up in data/model/collection/.
    struct Case {
        int id;
        const char* type;
        const char* source;
        const char* file;
        int width, height;
    };
    const Case cases[] = {
        {0, "", "../collection/rock.png", "data/model/collection/rock.png", 16, 16},
        {2, "Tree", "../collection/tree.png", "data/model/collection/tree.png", 32, 48},
        {3, "", "../collection/sign.png", "data/model/collection/sign.png", 24, 8},
    };
    const TMXMap map = fixture("tilesets.tmx");
    ASSERT_EQ(map.tilesets.size(), 4u);
    const TMXTileset& things = map.tilesets[3];
    // Together with the lookups by id below, the size shows that nothing was added for the id that
    // is skipped.
    ASSERT_EQ(things.tiles.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // tile() takes an id and not an index: the collection has 3 entries, yet id 3 is valid and
        // id 1 is not.
        const TMXTile* tile = things.tile(c.id);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->type, c.type);
        EXPECT_EQ(tile->image.source, c.source);
        EXPECT_TRUE(sameFile(tile->image.path, c.file)) << tile->image.path;
        EXPECT_EQ(tile->image.width, c.width);
        EXPECT_EQ(tile->image.height, c.height);
        EXPECT_EQ(tile->image.decodedWidth, c.width);
        EXPECT_EQ(tile->image.decodedHeight, c.height);
    }
    // 1 is the gap between the ids and 4 lies past the last one. Both give null.
    EXPECT_EQ(things.tile(1), nullptr);
    EXPECT_EQ(things.tile(4), nullptr);
}

// Per-tile data: class, probability, properties, animation and collision
// shapes, in an embedded and in an external tileset.
TEST(TMXReaderTest, TileDataAnimationsAndCollision) {
    // A frame's tile id is local to its own tileset and is not a gid. In the terrain tileset
    // below, id 7 is the last of 8 tiles and has the gid 7 + 7 = 14.
    struct Frame {
        int tileId, durationMs;
    };
    // The tileset is given by its index in the map: 0 is the embedded one, 1 comes from a file of
    // its own.
    struct Case {
        size_t tileset;
        int id;
        const char* type;
        double probability;
        std::vector<Frame> frames;
        size_t shapes;  // collision objects; 0 when the tile has no group
    };
    // Tile 4 carries a class but no animation, shapes or odds of its own, and its expected
    // probability is 1. Tile 7 shows an animation without a collision group, so the two are
    // independent.
    const Case cases[] = {
        {0, 1, "Wall", 0.5, {{1, 100}, {4, 250}, {5, 50}}, 3},
        {0, 4, "Lava", 1, {}, 0},
        {1, 7, "", 0.1, {{0, 500}, {7, 500}}, 0},
    };
    const TMXMap map = fixture("tilesets.tmx");
    ASSERT_EQ(map.tilesets.size(), 4u);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tileset) + "/" + std::to_string(c.id));
        const TMXTile* tile = map.tilesets[c.tileset].tile(c.id);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->type, c.type);
        EXPECT_DOUBLE_EQ(tile->probability, c.probability);
        // Fatal, because the loop below indexes both frame lists with one counter.
        ASSERT_EQ(tile->animation.size(), c.frames.size());
        for (size_t f = 0; f < c.frames.size(); ++f) {
            EXPECT_EQ(tile->animation[f].tileId, c.frames[f].tileId);
            EXPECT_EQ(tile->animation[f].durationMs, c.frames[f].durationMs);
        }
        // A tile without shapes is expected to have no group at all, rather than an empty one, so
        // presence is checked apart from the count.
        EXPECT_EQ(tile->objectGroup.has_value(), c.shapes > 0);
        if (tile->objectGroup) {
            EXPECT_EQ(tile->objectGroup->objects.size(), c.shapes);
        }
    }
    const TMXTile* wall = map.tilesets[0].tile(1);
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->properties.getInt("hits"), 3);
    // Both conditions stand in one fatal check: the size is looked at only when the group exists,
    // and the indexing up to shapes[2] relies on that size.
    ASSERT_TRUE(wall->objectGroup && wall->objectGroup->objects.size() == 3);
    const std::vector<TMXObject>& shapes = wall->objectGroup->objects;
    EXPECT_TRUE(wall->objectGroup->indexDrawOrder);
    EXPECT_EQ(shapes[0].shape, TMXShape::Rectangle);
    EXPECT_DOUBLE_EQ(shapes[0].y, 8);
    EXPECT_DOUBLE_EQ(shapes[0].width, 16);
    EXPECT_EQ(shapes[1].shape, TMXShape::Ellipse);
    EXPECT_EQ(shapes[2].shape, TMXShape::Polygon);
    EXPECT_EQ(shapes[2].points.size(), 3u);
    // Tiles without data of their own have no entry.
    EXPECT_EQ(map.tilesets[0].tile(0), nullptr);
    // Two entries for six tiles: only 1 and 4 carry data. Code that walks tiles must therefore not
    // take the position in the vector for a tile id.
    EXPECT_EQ(map.tilesets[0].tiles.size(), 2u);
}

TEST(TMXReaderTest, LayerTreeAndLayerAttributes) {
    // The depth is part of the row because the tree is compared as a flat list. Depth and order
    // together fix the shape of the tree.
    struct Case {
        int depth;
        TMXLayerType type;
        int id;
        const char* name;
        const char* className;
        bool visible, locked;
        double opacity;
        std::optional<uint32_t> tint;
        double offsetX, offsetY, parallaxX, parallaxY;
    };
    // The values are each layer's own and are not combined with those of its groups. "outer" is
    // locked with a parallax of 0.75, yet "inner" inside it stays unlocked with a parallax of 1.
    // "deep" reports an opacity of 0.25 although its parent has 0.5. Code that draws a layer has
    // to combine them along the path.
    const Case cases[] = {
        {0, TMXLayerType::Tiles, 1, "floor", "", true, false, 1, std::nullopt, 0, 0, 1, 1},
        {0, TMXLayerType::Group, 2, "outer", "Zone", true, true, 1, 0xFFFFEEDDu, 0, 0, 0.75, 1},
        {1, TMXLayerType::Group, 3, "inner", "", true, false, 0.5, std::nullopt, 1, 2, 1, 1},
        {2, TMXLayerType::Tiles, 4, "deep", "Detail", false, true, 0.25, 0x40FF0000u, -3.5, 7, 0.5,
         2},
        {2, TMXLayerType::Objects, 5, "marks", "", true, false, 1, 0xFF336699u, 0, 0, 1, 1},
        {1, TMXLayerType::Image, 6, "sky", "", true, false, 1, std::nullopt, 0, 0, 1, 1},
        {0, TMXLayerType::Tiles, 7, "top", "", true, false, 1, std::nullopt, 0, 0, 1, 1},
    };
    const TMXMap map = fixture("layers.tmx");
    // The list points into map, which therefore has to stay in scope until the loop is done.
    const auto layers = flattened(map);
    ASSERT_EQ(layers.size(), std::size(cases));
    for (size_t i = 0; i < layers.size(); ++i) {
        const Case& c = cases[i];
        const TMXLayer& l = *layers[i].second;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layers[i].first, c.depth);
        EXPECT_EQ(l.type, c.type);
        EXPECT_EQ(l.id, c.id);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.className, c.className);
        EXPECT_EQ(l.visible, c.visible);
        EXPECT_EQ(l.locked, c.locked);
        EXPECT_DOUBLE_EQ(l.opacity, c.opacity);
        EXPECT_EQ(l.tintColor, c.tint);
        EXPECT_DOUBLE_EQ(l.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(l.offsetY, c.offsetY);
        EXPECT_DOUBLE_EQ(l.parallaxX, c.parallaxX);
        EXPECT_DOUBLE_EQ(l.parallaxY, c.parallaxY);
    }
    // Only floor, outer and top are at the root; the other four of the seven layers are reached
    // through groups.
    EXPECT_EQ(map.layers.size(), 3u);
    // The highest layer id in use is 7, and the next one lies above it.
    EXPECT_EQ(map.nextLayerId, 8);
    const TMXLayer* outer = map.findLayer("outer");
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->properties.getString("region"), "north");
    // findLayer looks inside groups.
    const TMXLayer* deep = map.findLayer("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->id, 4);
    // A tile layer inside two groups carries its cells just as one at the root does.
    EXPECT_EQ(deep->gids, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(map.findLayer("nowhere"), nullptr);
    const TMXLayer* marks = map.findLayer("marks");
    ASSERT_NE(marks, nullptr);
    // An object layer's own colour is separate from its tint: this layer has the colour
    // 0xFF00FF00, while the table expects a tint of 0xFF336699.
    EXPECT_EQ(marks->color, 0xFF00FF00u);
    const TMXLayer* sky = map.findLayer("sky");
    ASSERT_NE(sky, nullptr);
    EXPECT_TRUE(sameFile(sky->image.path, "data/model/backdrop.png")) << sky->image.path;
}

// A finite tile layer answers gidAt inside its grid and 0 outside it.
TEST(TMXReaderTest, FiniteLayerCells) {
    struct Case {
        int col, row;
        uint32_t gid;
    };
    // With a width of 2, cell (0, 1) is index 1 * 2 + 0 = 2 and holds 3. Cell (2, 0) would also
    // come to index 2, so column and row each need their own bound; a check of the index alone
    // would answer 3 instead of 0. The negative cells probe the two other sides.
    const Case cases[] = {{0, 0, 1}, {1, 0, 2}, {0, 1, 3},  {1, 1, 4},
                          {2, 0, 0}, {0, 2, 0}, {-1, 0, 0}, {0, -1, 0}};
    const TMXMap map = fixture("layers.tmx");
    const TMXLayer* deep = map.findLayer("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->width, 2);
    EXPECT_EQ(deep->height, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row));
        EXPECT_EQ(deep->gidAt(c.col, c.row), c.gid);
    }
}

TEST(TMXReaderTest, ObjectsOfEveryShape) {
    // One row covers all shapes. Fields that a shape does not use are expected at 0 or empty, so a
    // value leaking over from another shape shows.
    struct Case {
        int id;
        const char* name;
        const char* type;
        TMXShape shape;
        double x, y, width, height, rotation;
        bool visible;
        uint32_t gid;
        // Points are offsets from the object's position: the polygon sits at (100, 100) and its
        // first point is (0, 0), not (100, 100).
        std::vector<std::pair<double, double>> points;
    };
    // The rows are in file order, which is also the order expected of the objects. "flipped" has
    // the size 16 x 16 of its tile and keeps its flip flags in the gid. "stretched" states its own
    // 32 x 8 and keeps that instead of the tile's size.
    const Case cases[] = {
        {1, "box", "Trigger", TMXShape::Rectangle, 10, 20, 30, 40, 45, false, 0, {}},
        {2, "round", "", TMXShape::Ellipse, 5, 6, 7, 8, 0, true, 0, {}},
        {3, "spot", "", TMXShape::Point, 50, 60, 0, 0, 0, true, 0, {}},
        {4,
         "area",
         "",
         TMXShape::Polygon,
         100,
         100,
         0,
         0,
         0,
         true,
         0,
         {{0, 0}, {10, 0}, {10, 10.5}, {-2, 4}}},
        {5, "path", "", TMXShape::Polyline, 0, 100, 0, 0, 0, true, 0, {{0, 0}, {5, 5}, {10, 0}}},
        {6, "label", "", TMXShape::Text, 1, 2, 100, 20, 0, true, 0, {}},
        {7, "plain", "", TMXShape::Text, 1, 2, 10, 10, 0, true, 0, {}},
        // A tile object without a size takes its tile's.
        {8, "flipped", "", TMXShape::Rectangle, 16, 64, 16, 16, 0, true, kH | kV | 3, {}},
        {9, "stretched", "", TMXShape::Rectangle, 32, 64, 32, 8, 0, true, 2, {}},
        // The class attribute of editors from 1.9 on.
        {10, "", "Spawn", TMXShape::Rectangle, 3, 4, 0, 0, 0, true, 0, {}},
    };
    const TMXMap map = fixture("objects.tmx");
    const TMXLayer* group = map.findLayer("objects");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->type, TMXLayerType::Objects);
    EXPECT_TRUE(group->indexDrawOrder);
    EXPECT_EQ(group->color, 0xFFFF8000u);
    ASSERT_EQ(group->objects.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TMXObject& o = group->objects[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(o.id, c.id);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.type, c.type);
        EXPECT_EQ(o.shape, c.shape);
        EXPECT_DOUBLE_EQ(o.x, c.x);
        EXPECT_DOUBLE_EQ(o.y, c.y);
        EXPECT_DOUBLE_EQ(o.width, c.width);
        EXPECT_DOUBLE_EQ(o.height, c.height);
        EXPECT_DOUBLE_EQ(o.rotation, c.rotation);
        EXPECT_EQ(o.visible, c.visible);
        EXPECT_EQ(o.gid, c.gid);
        // tile() is the gid without its flags: 3 for kH | kV | 3, and 0 for an object that shows
        // no tile.
        EXPECT_EQ(o.tile(), TMXGid::number(c.gid));
        // The point lists are indexed together in the loop, so unequal lengths have to stop the
        // test here.
        ASSERT_EQ(o.points.size(), c.points.size());
        for (size_t p = 0; p < c.points.size(); ++p) {
            EXPECT_DOUBLE_EQ(o.points[p].x, c.points[p].first);
            EXPECT_DOUBLE_EQ(o.points[p].y, c.points[p].second);
        }
        EXPECT_EQ(o.templateSource, "");
    }
    EXPECT_TRUE(group->objects[0].properties.getBool("once"));
    const TMXLayer* plain = map.findLayer("plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->indexDrawOrder);
    // A group without a colour holds an empty optional, so choosing a default colour is left to
    // whoever draws it.
    EXPECT_EQ(plain->color, std::nullopt);
    EXPECT_TRUE(plain->objects.empty());
}

// A text object's settings, every one given, and every one left at the
// format's default.
TEST(TMXReaderTest, TextObjectSettings) {
    // The index is the position in the object layer, counted from 0; it is one less than the ids 6
    // and 7 of the two text objects.
    struct Case {
        size_t index;
        TMXText expected;
    };
    TMXText label;
    label.text = "Hello, world";
    label.fontFamily = "Serif";
    label.pixelSize = 20;
    label.wrap = label.bold = label.italic = label.underline = label.strikeout = true;
    // Kerning is switched off where the other flags are switched on, so that one forgotten flag
    // cannot hide behind the others.
    label.kerning = false;
    label.color = 0x80FF0000u;
    label.hAlign = "center";
    label.vAlign = "bottom";
    // Apart from its text this is a default-constructed value, so the comparison ties the member
    // defaults of TMXText to what a read yields when a setting is left out. Changing one without
    // the other fails here.
    TMXText plain;
    plain.text = "Hi";
    const Case cases[] = {{5, label}, {6, plain}};
    const TMXMap map = fixture("objects.tmx");
    const TMXLayer* group = map.findLayer("objects");
    // A size above 6 covers both indices used below, 5 and 6.
    ASSERT_TRUE(group != nullptr && group->objects.size() > 6);
    for (const Case& c : cases) {
        const TMXText& t = group->objects[c.index].text;
        const TMXText& e = c.expected;
        SCOPED_TRACE(e.text);
        EXPECT_EQ(t.text, e.text);
        EXPECT_EQ(t.fontFamily, e.fontFamily);
        EXPECT_EQ(t.pixelSize, e.pixelSize);
        EXPECT_EQ(t.wrap, e.wrap);
        EXPECT_EQ(t.bold, e.bold);
        EXPECT_EQ(t.italic, e.italic);
        EXPECT_EQ(t.underline, e.underline);
        EXPECT_EQ(t.strikeout, e.strikeout);
        EXPECT_EQ(t.kerning, e.kerning);
        EXPECT_EQ(t.color, e.color);
        EXPECT_EQ(t.hAlign, e.hAlign);
        EXPECT_EQ(t.vAlign, e.vAlign);
    }
}

// Template instances hold the template's values under their own; the
// template's tileset joins the map's after the map's own tilesets.
TEST(TMXReaderTest, TemplatesResolvedWithOverrides) {
    // The weight and material columns show how properties are merged one by one, apart from the
    // merging of the attributes.
    struct Case {
        int id;
        const char* name;
        const char* type;
        TMXShape shape;
        double x, y, width, height, rotation;
        uint32_t gid;
        const char* templateSource;
        int weight;            // property "weight", 0 when absent
        const char* material;  // property "material", "" when absent
    };
    // The first instance takes size, rotation and weight from the template. The second replaces
    // name, size and weight but still has rotation 90, the class and the material, so an override
    // touches only what it names. The gid 10 is counted in the map's numbering: the template's
    // tileset starts at 9 here, so it is local tile 1. The last row has no template and gets
    // nothing added.
    const Case cases[] = {
        {1, "crate", "Prop", TMXShape::Rectangle, 10, 20, 16, 16, 90, 10, "templates/crate.tx", 5,
         "wood"},
        {2, "big", "Prop", TMXShape::Rectangle, 30, 40, 32, 32, 90, 10, "templates/crate.tx", 9,
         "wood"},
        {3, "zone", "Area", TMXShape::Ellipse, 5, 6, 24, 12, 0, 0, "templates/zone.tx", 0, ""},
        {4, "own", "", TMXShape::Rectangle, 1, 1, 2, 2, 0, 0, "", 0, ""},
    };
    const TMXMap map = fixture("templates.tmx");
    // Two instances use the same crate template, yet its tileset is expected once.
    ASSERT_EQ(map.tilesets.size(), 2u);
    EXPECT_EQ(map.tilesets[0].name, "terrain");
    EXPECT_EQ(map.tilesets[1].name, "props");
    // The added tileset is numbered after the map's own, so gids already used in the map's layers
    // keep their meaning.
    EXPECT_EQ(map.tilesets[1].firstGid, 9);
    EXPECT_EQ(map.tilesets[1].tileCount, 2);
    // The picture lies in the templates folder: it is found from the files that name it, not from
    // the map's folder.
    EXPECT_TRUE(sameFile(map.tilesets[1].image.path, "data/model/templates/props.png"))
        << map.tilesets[1].image.path;
    const TMXLayer* group = map.findLayer("objects");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->objects.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TMXObject& o = group->objects[i];
        SCOPED_TRACE(c.id);
        EXPECT_EQ(o.id, c.id);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.type, c.type);
        EXPECT_EQ(o.shape, c.shape);
        EXPECT_DOUBLE_EQ(o.x, c.x);
        EXPECT_DOUBLE_EQ(o.y, c.y);
        EXPECT_DOUBLE_EQ(o.width, c.width);
        EXPECT_DOUBLE_EQ(o.height, c.height);
        EXPECT_DOUBLE_EQ(o.rotation, c.rotation);
        EXPECT_EQ(o.gid, c.gid);
        EXPECT_EQ(o.templateSource, c.templateSource);
        EXPECT_EQ(o.properties.getInt("weight"), c.weight);
        EXPECT_EQ(o.properties.getString("material"), c.material);
    }
}

// An infinite map's chunks, in CSV, base64 and zlib data, at negative
// coordinates too; each layer spans the 16 x 16 blocks that hold its tiles.
TEST(TMXReaderTest, InfiniteMapChunks) {
    // Position and size are in cells, not pixels, and the position may be negative.
    struct Span {
        const char* layer;
        int x, y, width, height;
        size_t chunks;
    };
    // The "csv" layer runs from -16 to 15 on both axes, an area of four blocks, but only two
    // chunks are expected. A layer's span is the box around its chunks and may contain blocks that
    // have none.
    const Span spans[] = {
        {"csv", -16, -16, 32, 32, 2},
        {"base64", -32, 16, 16, 16, 1},
        {"zlib", 16, -32, 32, 16, 2},
    };
    struct Cell {
        const char* layer;
        int col, row;
        uint32_t gid;
    };
    // Cell (-1, -1) lies in the block that starts at -16; a plain division by 16 rounds towards 0
    // and would pick the block at 0. In "zlib", columns 31 and 32 are the last of one chunk and
    // the first of the next. The pairs at the ends of the int range ask for cells whose distance
    // from the layer's edge may not fit an int: INT32_MAX counted from -16 does not. The expected
    // answer is 0 there too.
    const Cell cells[] = {
        {"csv", -16, -16, 1},
        {"csv", -1, -1, 2},
        {"csv", 3, 4, 3},
        {"csv", 0, 0, 0},
        {"csv", -17, -16, 0},
        {"csv", 16, 16, 0},
        {"base64", -27, 16, 4},
        {"base64", -32, 31, kH | 5},
        {"base64", -32, 32, 0},
        {"base64", -33, 16, 0},
        {"zlib", 31, -32, 6},
        {"zlib", 32, -32, 7},
        {"zlib", 33, -32, 0},
        {"zlib", 31, -33, 0},
        {"csv", INT32_MIN, INT32_MIN, 0},
        {"csv", INT32_MAX, INT32_MAX, 0},
    };
    const TMXMap map = fixture("infinite.tmx");
    for (const Span& s : spans) {
        SCOPED_TRACE(s.layer);
        const TMXLayer* layer = map.findLayer(s.layer);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->x, s.x);
        EXPECT_EQ(layer->y, s.y);
        EXPECT_EQ(layer->width, s.width);
        EXPECT_EQ(layer->height, s.height);
        ASSERT_EQ(layer->chunks.size(), s.chunks);
        for (const TMXChunk& chunk : layer->chunks) {
            EXPECT_EQ(chunk.width, 16);
            EXPECT_EQ(chunk.height, 16);
            // 256 is 16 x 16: a chunk holds a gid for every cell of its block, with 0 for the
            // empty ones.
            EXPECT_EQ(chunk.gids.size(), 256u);
        }
    }
    for (const Cell& c : cells) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.col) + "," +
                     std::to_string(c.row));
        const TMXLayer* layer = map.findLayer(c.layer);
        ASSERT_NE(layer, nullptr);
        // The same gidAt serves finite layers and chunked ones, so a caller need not know which
        // kind it has. Outside all chunks it gives 0.
        EXPECT_EQ(layer->gidAt(c.col, c.row), c.gid);
    }
}

// Layers and objects without an id get the map's next ids in document
// order, a group before its children, and the next ids move past them.
TEST(TMXReaderTest, DerivedIdsAndNextIds) {
    struct Case {
        const char* name;
        int id;
    };
    // "box" comes before "inside", the layer it contains, so the group takes the lower number, 5,
    // and the child 6. "things" follows with 7.
    const Case cases[] = {{"first", 1}, {"box", 5}, {"inside", 6}, {"things", 7}};
    const TMXMap map = fixture("derived_ids.tmx");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TMXLayer* layer = map.findLayer(c.name);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->id, c.id);
    }
    const TMXLayer* things = map.findLayer("things");
    ASSERT_NE(things, nullptr);
    std::vector<int> ids;
    for (const TMXObject& o : things->objects) ids.push_back(o.id);
    // Objects are numbered apart from layers: object 7 and layer 7 exist side by side. The new ids
    // do not fill gaps, as 7 and 8 are given out here and not the free 3.
    EXPECT_EQ(ids, (std::vector<int>{2, 7, 8}));
    EXPECT_EQ(map.nextLayerId, 8);
    // Each counter ends one above the highest id in use: 8 after layer 7, and 9 after object 8.
    EXPECT_EQ(map.nextObjectId, 9);
}

TEST(TMXReaderTest, ImageLayers) {
    struct Case {
        const char* name;
        double offsetX, offsetY, opacity;
        bool repeatX, repeatY;
        const char* source;
        std::optional<uint32_t> trans;
        int width, height;
    };
    // "empty" is an image layer without a picture. It is still a layer with its usual attributes,
    // only its sizes are 0 and its path is empty.
    const Case cases[] = {
        // The old x/y attributes are the layer's offset.
        {"old", 5, 7, 1, false, false, "backdrop.png", 0x00FF00u, 40, 30},
        {"tiled", 3, -4, 0.5, true, true, "backdrop.png", std::nullopt, 40, 30},
        {"empty", 0, 0, 1, false, false, "", std::nullopt, 0, 0},
    };
    const TMXMap map = fixture("imagelayers.tmx");
    ASSERT_EQ(map.layers.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TMXLayer& l = map.layers[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(l.type, TMXLayerType::Image);
        EXPECT_EQ(l.name, c.name);
        EXPECT_DOUBLE_EQ(l.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(l.offsetY, c.offsetY);
        EXPECT_DOUBLE_EQ(l.opacity, c.opacity);
        EXPECT_EQ(l.repeatX, c.repeatX);
        EXPECT_EQ(l.repeatY, c.repeatY);
        EXPECT_EQ(l.image.source, c.source);
        EXPECT_EQ(l.image.trans, c.trans);
        EXPECT_EQ(l.image.width, c.width);
        EXPECT_EQ(l.image.height, c.height);
        EXPECT_EQ(l.image.decodedWidth, c.width);
        EXPECT_EQ(l.image.decodedHeight, c.height);
        // The two outcomes need separate checks because sameFile answers false for an empty path,
        // which is the right answer for the layer without a picture.
        if (c.source[0] != '\0') {
            EXPECT_TRUE(sameFile(l.image.path, "data/model/backdrop.png")) << l.image.path;
        } else {
            EXPECT_EQ(l.image.path, "");
        }
    }
}

// A map in a sub-folder names its files relative to its own folder, as the
// editor writes them; the reader finds them there, whether the map's path
// is relative to the working directory or absolute (then the found paths
// are absolute too).
TEST(TMXReaderTest, SubFolderMapFindsFilesRelativeToItself) {
    const std::string relative = kModel + "sub/nested.tmx";
    const std::string absolute = fs::absolute(relative).string();
    // Both spellings name the same file, so the loop can hold them to the same expectations. Only
    // the form of the found paths may differ.
    for (const std::string& path : {relative, absolute}) {
        SCOPED_TRACE(path);
        // fixture would put the model folder in front of the path, which an absolute path cannot
        // take, so readMap is called directly.
        const Read r = readMap(path);
        ASSERT_TRUE(r.ok) << r.problem;
        const TMXMap& map = r.map;
        ASSERT_GE(map.tilesets.size(), 3u);
        // A missing tile or layer gives an empty string here. sameFile then answers false and the
        // check fails with a message, where dereferencing null would end the whole test program.
        const std::string found[] = {
            map.tilesets[0].image.path,
            map.tilesets[1].tile(0) ? map.tilesets[1].tile(0)->image.path : "",
            map.findLayer("sky") ? map.findLayer("sky")->image.path : ""};
        const char* const expected[] = {"data/model/terrain.png", "data/model/collection/rock.png",
                                        "data/model/backdrop.png"};
        for (size_t i = 0; i < std::size(expected); ++i) {
            EXPECT_TRUE(sameFile(found[i], expected[i])) << found[i];
            // sameFile accepts relative and absolute spellings alike, so the form is checked
            // separately.
            EXPECT_EQ(fs::path(found[i]).is_absolute(), path == absolute) << found[i];
        }
        // The template and its tileset, found from the map's folder.
        const TMXLayer* objects = map.findLayer("objects");
        ASSERT_TRUE(objects != nullptr && objects->objects.size() == 1);
        const TMXObject& crate = objects->objects[0];
        EXPECT_EQ(crate.name, "crate");
        // The template's tileset is looked up through the crate's gid, not by index, so this does
        // not depend on how many tilesets come before it.
        const TMXTileset* props = map.tilesetFor(crate.gid);
        ASSERT_NE(props, nullptr);
        EXPECT_EQ(props->name, "props");
        // The tile number is unsigned and is cast before the subtraction, so that a wrong tileset
        // would show as a negative number. The local id is 1, as for the crate in templates.tmx,
        // where it is 10 - 9.
        EXPECT_EQ(int(crate.tile()) - props->firstGid, 1);
        EXPECT_TRUE(sameFile(props->image.path, "data/model/templates/props.png"))
            << props->image.path;
    }
}

// The reader lists every file it looked at, once each, whichever file named
// it: the map, tileset files, templates and the template's tileset, and
// every picture; a read that fails lists the file it missed.
TEST(TMXReaderTest, FilesListsEveryFileTheReadLookedAt) {
    TMXReader reader;
    // Under the other rule each file the map names would also be listed under data/maps/, and the
    // count below would no longer match.
    reader.setPathRule(TMXReader::PathRule::BesideNamingFile);
    TMXMap map;
    ASSERT_TRUE(reader.read(kModel + "sub/nested.tmx", map)) << reader.problem();
    const char* const expected[] = {"sub/nested.tmx",          "terrain.png",
                                    "tilesets/collection.tsx", "collection/rock.png",
                                    "collection/tree.png",     "collection/sign.png",
                                    "templates/crate.tx",      "templates/props.tsx",
                                    "templates/props.png",     "backdrop.png"};
    const std::vector<std::string>& files = reader.files();
    // The size and the loop together prove the exact set: if each of the ten names is found once
    // and there are ten entries, there is no room for an extra file or a duplicate.
    EXPECT_EQ(files.size(), std::size(expected)) << ::testing::PrintToString(files);
    for (const char* name : expected)
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const std::string& f) { return sameFile(f, kModel + name); }),
                  1)
            << name << " in " << ::testing::PrintToString(files);

    // The process id in the name keeps test programs that run at the same time out of each other's
    // folders.
    const std::string folder = testing::TempDir() + "listed-" + std::to_string(getpid()) + "/";
    fs::create_directories(folder);
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // read below then sees the whole file.
    std::ofstream(folder + "map.tmx")
        << "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
           "<tileset firstgid=\"1\" source=\"absent.tsx\"/></map>";
    EXPECT_FALSE(reader.read(folder + "map.tmx", map));
    // The same reader is used a second time, and nothing of the first read's list may remain. The
    // missing tileset file is listed although it could not be opened, which lets a caller watch
    // for it to appear.
    EXPECT_EQ(reader.files(), (Lines{folder + "map.tmx", folder + "absent.tsx"}));
    fs::remove_all(folder);
}

// The path rule decides where a file the map names is looked for: under
// "data/maps/" first (the working directory holds tests/data/maps/
// tiles256.png, 128 x 128), or only beside the map as the editor looks
// (where a 16 x 16 picture of the same name lies). Files named by other
// files are beside those under either rule. Every place looked in is
// listed.
TEST(TMXReaderTest, PathRuleDecidesWhereTheMapsFilesAreLookedFor) {
    const std::string folder = testing::TempDir() + "rule-" + std::to_string(getpid()) + "/";
    fs::create_directories(folder);
    // Binary mode keeps the picture's bytes as they are on platforms that translate line ends.
    std::ofstream(folder + "tiles256.png", std::ios::binary)
        << mapfolder::solidBmp(16, 16, 0x336699);
    // The image element gives no width or height, so the size can come only from the picture
    // itself. That is what tells the two pictures apart.
    std::ofstream(folder + "map.tmx")
        << "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><tileset "
           "firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
           "source=\"tiles256.png\"/></tileset></map>";
    const std::string beside = folder + "tiles256.png";
    // Under the first rule the picture beside the map is listed although the one in data/maps/ was
    // found and used, so the list holds the places considered and not just the files read. The
    // order counts, as the lists are compared whole.
    const struct {
        TMXReader::PathRule rule;
        std::string path;
        int width;
        Lines files;
    } cases[] = {
        {TMXReader::PathRule::DataMapsFirst,
         "data/maps/tiles256.png",
         128,
         {folder + "map.tmx", "data/maps/tiles256.png", beside}},
        {TMXReader::PathRule::BesideNamingFile, beside, 16, {folder + "map.tmx", beside}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TMXReader reader;
        reader.setPathRule(c.rule);
        TMXMap map;
        ASSERT_TRUE(reader.read(folder + "map.tmx", map)) << reader.problem();
        ASSERT_EQ(map.tilesets.size(), 1u);
        // Compared as text, unlike in the fixture tests: the exact spelling shows which of the two
        // places was chosen.
        EXPECT_EQ(map.tilesets[0].image.path, c.path);
        EXPECT_EQ(map.tilesets[0].image.decodedWidth, c.width);
        EXPECT_EQ(reader.files(), c.files);
    }
    fs::remove_all(folder);
}

// A file named by the map, a tileset or a template that is not at its path
// is read from where the missing-file hook says, under either rule: the
// hook is asked with the path tried, every file found through it is read
// from there (a tileset's picture named from the tileset's new place), and
// an empty answer leaves the file missing.
TEST(TMXReaderTest, MissingFilesAreAskedOfTheHook) {
    // The map points at ../tilesets/ and ../templates/, but the files are written to loose/, so
    // both can be found only through the hook.
    mapfolder::TempFolder folder;
    const std::string map = folder.write(
        "maps/map.tmx",
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
        "<tileset firstgid=\"1\" source=\"../tilesets/t.tsx\"/><objectgroup name=\"o\">"
        "<object id=\"1\" template=\"../templates/sign.tx\"/></objectgroup></map>");
    // The picture's path leads from loose/ to images/, where nothing is written. This asks for a
    // second use of the hook, from a file that was itself found through it.
    const std::string tileset = folder.write(
        "loose/t.tsx",
        "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"4\" columns=\"2\">"
        "<image source=\"../images/t.bmp\" width=\"16\" height=\"16\"/></tileset>");
    const std::string picture = folder.write("loose/t.bmp", mapfolder::solidBmp(16, 16, 0x336699));
    const std::string sign = folder.write(
        "loose/sign.tx", "<template><object name=\"sign\" width=\"8\" height=\"8\"/></template>");
    for (const TMXReader::PathRule rule :
         {TMXReader::PathRule::DataMapsFirst, TMXReader::PathRule::BesideNamingFile}) {
        // Declared inside the loop, so the paths of one rule cannot satisfy the check for the
        // other.
        Lines asked;
        TMXReader reader;
        reader.setLogging(false);
        reader.setPathRule(rule);
        reader.onMissingFile([&](const std::string& path) {
            asked.push_back(path);
            // The hook answers by file name alone, because the folders in the path it is given
            // depend on the rule and on the file that names it.
            const std::string name = fs::path(path).filename().string();
            return name == "t.tsx"     ? tileset
                   : name == "t.bmp"   ? picture
                   : name == "sign.tx" ? sign
                                       : "";
        });
        TMXMap read;
        ASSERT_TRUE(reader.read(map, read)) << reader.problem();
        ASSERT_EQ(read.tilesets.size(), 1u);
        EXPECT_EQ(read.tilesets[0].name, "t");
        // The path kept in the map is the one the hook gave, not the one written in the tileset.
        EXPECT_EQ(read.tilesets[0].image.path, picture);
        EXPECT_EQ(read.tilesets[0].image.decodedWidth, 16);
        ASSERT_TRUE(read.findLayer("o") != nullptr && read.findLayer("o")->objects.size() == 1);
        EXPECT_EQ(read.findLayer("o")->objects[0].name, "sign");
        // The path starts in loose/, the tileset's new folder, and keeps the "..", as it is
        // compared as text. Had the picture been looked for from the tileset's old place,
        // tilesets/ would stand there.
        EXPECT_NE(std::find(asked.begin(), asked.end(), folder.path() + "/loose/../images/t.bmp"),
                  asked.end())
            << ::testing::PrintToString(asked);

        // Setting a hook replaces the one before it. This one has no answer, so the same map is
        // refused, and the problem names the tileset file.
        reader.onMissingFile([](const std::string&) { return std::string(); });
        EXPECT_FALSE(reader.read(map, read));
        EXPECT_NE(reader.problem().find("t.tsx"), std::string::npos) << reader.problem();
    }
}

// A file the map names that is in neither place tried refuses the map with
// both places named, so that whoever moved it sees where it is looked for;
// under the editor's rule there is one place, the one named.
TEST(TMXReaderTest, AMissingFileIsReportedWithThePlacesTried) {
    const std::string folder = testing::TempDir() + "missing-" + std::to_string(getpid()) + "/";
    fs::create_directories(folder);
    const std::string head = "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">";
    // Each body names one file that does not exist, and each kind of file has its own wording. The
    // two texts are the same refusal under the two rules.
    struct Case {
        const char* what;
        std::string body;
        std::string warning;     // under the default rule
        std::string besideOnly;  // under the editor's
    };
    // The default rule tries data/maps/ first, so that place leads and the folder of the map
    // follows in brackets. The other rule has a single place and therefore no brackets. The texts
    // are compared whole, so a change of wording in the reader has to be made here too.
    const Case cases[] = {
        {"tileset image",
         "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image "
         "source=\"nowhere.png\"/></tileset>",
         "Warning: image data/maps/nowhere.png (nor " + folder +
             "nowhere.png) cannot be loaded; map refused",
         "image " + folder + "nowhere.png cannot be loaded; map refused"},
        {"tileset file", "<tileset firstgid=\"1\" source=\"nowhere.tsx\"/>",
         "Warning: tileset file data/maps/nowhere.tsx (nor " + folder +
             "nowhere.tsx) cannot be read or holds no tileset; refused",
         "tileset file " + folder + "nowhere.tsx cannot be read or holds no tileset; refused"},
        {"template", "<objectgroup name=\"things\"><object template=\"nowhere.tx\"/></objectgroup>",
         "Warning: template data/maps/nowhere.tx (nor " + folder +
             "nowhere.tx) cannot be read or holds no object; map refused",
         "template " + folder + "nowhere.tx cannot be read or holds no object; map refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder + "map.tmx";
        // Opening the stream empties the file, so each case replaces the map of the one before it
        // under the same path.
        std::ofstream(path) << head << c.body << "</map>";
        const Read r = readMap(path);
        EXPECT_FALSE(r.ok);
        const Lines found = r.warnings();
        // The line is searched for among the warnings instead of being compared with all of them,
        // so further warnings do not fail the check.
        EXPECT_NE(std::find(found.begin(), found.end(), c.warning), found.end())
            << "warnings:\n"
            << ::testing::PrintToString(found);
        TMXReader reader;
        reader.setPathRule(TMXReader::PathRule::BesideNamingFile);
        TMXMap map;
        // Logging is left on for this reader, so its output is caught here to keep the expected
        // refusal out of the test log.
        CaptureStdout quiet;
        EXPECT_FALSE(reader.read(path, map));
        // problem() holds the bare message, without the "Warning: " that the printed line carries.
        EXPECT_EQ(reader.problem(), c.besideOnly);
    }
    fs::remove_all(folder);
}

// Text bytes come out as the parser reads them: well-formed UTF-8 as it is,
// a UTF-8 lead byte without its continuation bytes as '?' (it could hide
// markup after it), and the bytes of a document read byte by byte (no
// declaration, or one naming another encoding) as they are.
TEST(TMXReaderTest, TextBytesAreKeptUnlessTheyBreakUtf8) {
    // The declaration is a column of its own because it decides how the bytes after it are taken:
    // the same "caf\xE9 ok" comes out changed in one row and unchanged in another.
    struct Case {
        const char* what;
        std::string declaration;
        std::string value;
        std::string expected;
    };
    const std::string utf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    // The first row has sequences of two, three and four bytes. 0xE9 announces a three-byte
    // sequence, but a space follows, so that one byte becomes '?' and the space stays. 0xE6 is
    // followed by one continuation byte where two are due: only the lead byte is replaced and 0x9D
    // is kept. A hex escape takes in all hex digits after it, so a new text with a letter from a
    // to f right behind one needs the literal split in two.
    const Case cases[] = {
        {"well-formed UTF-8", utf8Declaration, "S\xC3\xA3o \xE6\x9D\xB1 \xF0\x9F\x99\x82",
         "S\xC3\xA3o \xE6\x9D\xB1 \xF0\x9F\x99\x82"},
        {"a broken lead byte", utf8Declaration, "caf\xE9 ok", "caf? ok"},
        {"a lead byte cut short", "<?xml version=\"1.0\"?>", "x\xE6\x9D!", "x?\x9D!"},
        {"no declaration", "", "caf\xE9 ok", "caf\xE9 ok"},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "caf\xE9",
         "caf\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = testing::TempDir() + "text-" + std::to_string(getpid()) + ".tmx";
        std::ofstream(path, std::ios::binary)
            << c.declaration
            << "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>"
               "<property name=\"where\" value=\""
            << c.value << "\"/></properties></map>";
        const Read r = readMap(path);
        // Removed before the fatal check below, so the file does not stay behind when the read
        // fails.
        fs::remove(path);
        ASSERT_TRUE(r.ok) << r.problem;
        EXPECT_EQ(r.map.properties.getString("where"), c.expected);
    }
}

// With logging on, each tileset image's cut is written as rows x columns
// and its spacing; the hook sees each image tileset once, in order, and can
// refuse the map.
TEST(TMXReaderTest, TilesetCutLinesAndHook) {
    // The second argument turns logging on; the other calls in these tests leave it out and get
    // only warnings, if there are any.
    const Read r = readMap(kModel + "tilesets.tmx", true);
    ASSERT_TRUE(r.ok) << r.problem;
    Lines cuts;
    for (const std::string& line : r.lines)
        if (line.rfind("tileset: ", 0) == 0 || line.rfind("spacing: ", 0) == 0)
            cuts.push_back(line);
    // Rows come first: "2 x 3" is the framed tileset with 3 columns. The collection comes last in
    // the map and adds no lines, because it has no picture to cut.
    EXPECT_EQ(cuts, (Lines{"tileset: 2 x 3", "spacing: 2", "tileset: 2 x 4", "spacing: 0",
                           "tileset: 1 x 2", "spacing: 2"}));

    struct Case {
        const char* refuseAt;  // the tileset whose hook call returns false
        bool ok;
        Lines seen;
    };
    // No tileset here has an empty name, so the first row's hook accepts them all. It is not
    // called for the collection, which has no picture of its own. In the second row the read ends
    // at the refusal, so "spaced" is not seen.
    const Case cases[] = {
        {"", true, {"framed", "terrain", "spaced"}},
        {"terrain", false, {"framed", "terrain"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refuseAt);
        Lines seen;
        TMXReader reader;
        reader.setLogging(false);
        reader.onTilesetImage([&](const TMXTileset& t) {
            seen.push_back(t.name);
            // Returning false refuses the map. The name is recorded first, so the refused tileset
            // is part of the list.
            return t.name != c.refuseAt;
        });
        TMXMap map;
        CaptureStdout out;
        EXPECT_EQ(reader.read(kModel + "tilesets.tmx", map), c.ok);
        // The capture ends here, so that messages from the checks below are not swallowed with the
        // reader's output.
        out.stop();
        EXPECT_EQ(seen, c.seen);
        // A refusal by the hook leaves a problem text just as a fault in the file does, and a read
        // that succeeds leaves none.
        EXPECT_EQ(reader.problem().empty(), c.ok) << reader.problem();
    }
}

// Logging off writes nothing for a clean map.
TEST(TMXReaderTest, QuietReadWritesNothing) {
    const Read r = readMap(kModel + "layers.tmx");
    ASSERT_TRUE(r.ok) << r.problem;
    // All captured lines are compared, not only the warnings, so any other output of a quiet read
    // fails here too.
    EXPECT_EQ(r.lines, Lines{});
}
