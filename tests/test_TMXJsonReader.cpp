// The editor's JSON map format read into the map model: each JSON fixture
// gives the same model as its TMX twin (tests/data/json/, written by
// scripts/make_json_fixtures.py, twins of tests/data/model/), the layer data
// forms agree, maps of either syntax read files of the other, the editor's
// own example maps exported to JSON by the editor give the model of their
// TMX, hostile files end in false or a warning within bounded memory, and a
// map and its JSON twin draw the same pixels.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "GLContext.h"
#include "MapRead.h"
#include "ModelCompare.h"
#include "ProcStatus.h"
#include "TMXLoader.h"
#include "TMXReader.h"

using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

const std::string kModel = "data/model/";
const std::string kJson = "data/json/";
const char* const kExamples = "/usr/share/doc/tiled/examples";

using Read = MapRead;

Lines warnings(const Lines& lines) {
    Lines found;
    for (const std::string& line : lines)
        if (line.rfind("Warning: ", 0) == 0) found.push_back(line);
    return found;
}

std::string joined(const Lines& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A file name as the JSON twins write it: .tsx tilesets as .tsj, .tx
// templates as .tj.
std::string jsonName(const std::string& source) {
    if (endsWith(source, ".tsx")) return source.substr(0, source.size() - 4) + ".tsj";
    if (endsWith(source, ".tx")) return source.substr(0, source.size() - 3) + ".tj";
    return source;
}

// An image found under one folder as found under another.
void moveImage(TMXImage& image, const std::string& from, const std::string& to) {
    if (image.path.rfind(from, 0) == 0) image.path = to + image.path.substr(from.size());
}

void moveLayerImages(std::vector<TMXLayer>& layers, const std::string& from,
                     const std::string& to) {
    for (TMXLayer& layer : layers) {
        moveImage(layer.image, from, to);
        moveLayerImages(layer.layers, from, to);
    }
}

// The map as read from a copy of its folder: every image found under `to`
// instead of `from`.
void moveImages(TMXMap& map, const std::string& from, const std::string& to) {
    for (TMXTileset& tileset : map.tilesets) {
        moveImage(tileset.image, from, to);
        for (TMXTile& tile : tileset.tiles) moveImage(tile.image, from, to);
    }
    moveLayerImages(map.layers, from, to);
}

void renameTemplates(std::vector<TMXLayer>& layers) {
    for (TMXLayer& layer : layers) {
        for (TMXObject& object : layer.objects)
            object.templateSource = jsonName(object.templateSource);
        renameTemplates(layer.layers);
    }
}

// The model of a TMX fixture as its JSON twin must read: the same, but for
// the names of its tileset and template files and the folder its images are
// found in.
TMXMap asJsonTwin(TMXMap map) {
    for (TMXTileset& tileset : map.tilesets) tileset.source = jsonName(tileset.source);
    renameTemplates(map.layers);
    moveImages(map, kModel, kJson);
    return map;
}

// What the editor's JSON cannot say as TMX does: class values give no member
// property types.
modelcompare::Allowances twinAllowances() {
    modelcompare::Allowances allow;
    allow.memberPropertyTypes = true;
    return allow;
}

const char* const kTwins[] = {
    "map_hexagonal", "map_staggered", "properties", "tilesets",    "layers",     "derived_ids",
    "objects",       "templates",     "infinite",   "imagelayers", "sub/nested",
};

}  // namespace

// Each JSON fixture reads cleanly into the model its TMX twin reads into.
TEST(TMXJsonReaderTest, EachFixtureReadsAsItsTmxTwin) {
    for (const char* name : kTwins) {
        SCOPED_TRACE(name);
        const Read tmx = readMap(kModel + name + ".tmx");
        const Read json = readMap(kJson + name + ".tmj");
        ASSERT_TRUE(tmx.ok) << tmx.problem;
        EXPECT_TRUE(json.ok) << json.problem;
        EXPECT_EQ(warnings(json.lines), Lines{});
        const auto differences =
            modelcompare::differences(asJsonTwin(tmx.map), json.map, twinAllowances());
        EXPECT_TRUE(differences.empty()) << modelcompare::describe(differences);
    }
}

// The comparison itself sees a difference in any part of the model: each
// change to a twin's model is reported under its path.
TEST(TMXJsonReaderTest, ModelComparisonReportsEachChange) {
    const Read r = readMap(kJson + "tilesets.tmj");
    ASSERT_TRUE(r.ok) << r.problem;
    struct Case {
        const char* path;
        std::function<void(TMXMap&)> change;
    };
    const Case cases[] = {
        {"tilesets[0].tiles[0].animation[1].durationMs",
         [](TMXMap& m) { m.tilesets[0].tiles[0].animation[1].durationMs = 1; }},
        {"tilesets[0].tiles[0].objectGroup.objects[2].points[2].y",
         [](TMXMap& m) { m.tilesets[0].tiles[0].objectGroup->objects[2].points[2].y = 0; }},
        {"tilesets[3].tiles[1].image.path",
         [](TMXMap& m) { m.tilesets[3].tiles[1].image.path = kJson + "terrain.png"; }},
        {"layers[0].gids[5]", [](TMXMap& m) { m.layers[0].gids[5] = 0; }},
        {"tilesets[0].properties.list[0].value",
         [](TMXMap& m) { m.tilesets[0].properties.list[0].value = "crypt"; }},
        {"tilesets[1].className", [](TMXMap& m) { m.tilesets[1].className.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TMXMap changed = r.map;
        c.change(changed);
        const auto differences = modelcompare::differences(r.map, changed);
        ASSERT_EQ(differences.size(), 1u) << modelcompare::describe(differences);
        EXPECT_EQ(differences[0].rfind(c.path, 0), 0u) << differences[0];
    }
}

// A JSON map writes what its TMX twin writes but the ">>>" element lines,
// which describe XML elements: tileset cuts and grids in the same order.
TEST(TMXJsonReaderTest, LogIsTheTmxLogWithoutElementLines) {
    for (const char* name : {"tilesets", "layers", "properties", "sub/nested"}) {
        SCOPED_TRACE(name);
        const Read tmx = readMap(kModel + name + ".tmx", true);
        const Read json = readMap(kJson + name + ".tmj", true);
        Lines expected;
        for (const std::string& line : tmx.lines)
            if (line.rfind(">>>", 0) != 0) expected.push_back(line);
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(json.lines, expected);
    }
}

// One grid in every data form a JSON layer may hold gives the same cells:
// arrays with and without "csv", base64 plain and zlib, gzip and zstd.
TEST(TMXJsonReaderTest, EveryLayerDataFormGivesTheSameCells) {
    const Read r = readMap(kJson + "forms.tmj");
    ASSERT_TRUE(r.ok) << r.problem;
    ASSERT_EQ(r.map.layers.size(), 6u);
    const std::vector<uint32_t> expected = {
        1, 0, 2, 256, 3 | TMXGid::FlipHorizontal, 17, 0, 5, 200, 7 | TMXGid::FlipVertical, 0, 1};
    for (const TMXLayer& layer : r.map.layers) {
        SCOPED_TRACE(layer.name);
        EXPECT_EQ(layer.gids, expected);
    }
}

// A JSON map naming an XML tileset and templates of both syntaxes, and a TMX
// map naming the same files, read into one model; the JSON template's JSON
// tileset joins the map.
TEST(TMXJsonReaderTest, EachSyntaxReadsFilesOfTheOther) {
    const Read tmx = readMap(kJson + "cross.tmx");
    const Read json = readMap(kJson + "cross.tmj");
    ASSERT_TRUE(tmx.ok) << tmx.problem;
    ASSERT_TRUE(json.ok) << json.problem;
    const auto differences = modelcompare::differences(tmx.map, json.map);
    EXPECT_TRUE(differences.empty()) << modelcompare::describe(differences);
    ASSERT_EQ(json.map.tilesets.size(), 2u);
    EXPECT_EQ(json.map.tilesets[1].source, "props.tsj");  // as the template names it
    EXPECT_EQ(json.map.tilesets[1].firstGid, 9);
    const TMXObject& crate = json.map.layers[0].objects[0];
    EXPECT_EQ(crate.name, "crate");
    EXPECT_EQ(crate.gid, 10u);  // tile 1 of props.tsj
    EXPECT_EQ(json.map.layers[0].objects[2].shape, TMXShape::Ellipse);
}

TEST(TMXJsonReaderTest, ByteOrderMarksBeforeEitherSyntaxAreSkipped) {
    // A copy of cross.tmj's folder in which the map, its JSON and XML
    // templates, the JSON tileset a template names and the XML tileset the
    // map names all start with a UTF-8 byte-order mark.
    const std::string copy = testing::TempDir() + "json-bom-" + std::to_string(getpid()) + "/";
    std::error_code error;
    fs::copy(kJson, copy, fs::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    for (const char* file : {"cross.tmj", "templates/crate.tj", "templates/zone.tx",
                             "templates/props.tsj", "tilesets/terrain.tsx"}) {
        std::ifstream in(copy + file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::ofstream(copy + file, std::ios::binary) << "\xEF\xBB\xBF" << text;
    }
    const Read plain = readMap(kJson + "cross.tmj");
    Read marked = readMap(copy + "cross.tmj");
    fs::remove_all(copy, error);
    ASSERT_TRUE(plain.ok) << plain.problem;
    ASSERT_TRUE(marked.ok) << marked.problem;
    moveImages(marked.map, copy, kJson);
    const auto differences = modelcompare::differences(plain.map, marked.map);
    EXPECT_TRUE(differences.empty()) << modelcompare::describe(differences);
}

namespace {

// A private copy of the editor's example maps, each exported to JSON beside
// itself by the editor, so that their relative paths resolve.
class ExampleCopy {
public:
    ExampleCopy() : root_(testing::TempDir() + "json-examples-" + std::to_string(getpid())) {
        std::error_code error;
        fs::copy(kExamples, root_, fs::copy_options::recursive, error);
        ok_ = !error;
    }
    ~ExampleCopy() {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    ExampleCopy(const ExampleCopy&) = delete;
    ExampleCopy& operator=(const ExampleCopy&) = delete;

    bool ok() const { return ok_; }
    // The plain .tmx maps, relative to the copy.
    std::vector<std::string> maps() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            if (entry.path().extension() == ".tmx") found.push_back(entry.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Exports a map to JSON with the editor; the .tmj path, empty on failure.
    static std::string exportJson(const std::string& map) {
        const std::string out = map.substr(0, map.size() - 4) + ".tmj";
        const std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map json '" + map +
                                    "' '" + out + "' >/dev/null 2>&1";
        return std::system(command.c_str()) == 0 && fs::exists(out) ? out : "";
    }

private:
    std::string root_;
    bool ok_ = false;
};

bool haveEditor() { return std::system("command -v tiled >/dev/null 2>&1") == 0; }

// What the editor's export changes: it sorts properties by name and writes
// an empty colour property as a string.
modelcompare::Allowances exportAllowances() {
    modelcompare::Allowances allow;
    allow.propertyOrder = true;
    allow.emptyColourAsString = true;
    allow.classNames = true;
    return allow;
}

}  // namespace

// The editor's own example maps, exported to JSON by the editor, read into
// the model of their TMX.
TEST(TMXJsonReaderTest, EditorExamplesExportedToJsonReadAsTheirTmx) {
    if (!haveEditor() || !fs::exists(kExamples)) GTEST_SKIP() << "the map editor is not installed";
    const ExampleCopy copy;
    ASSERT_TRUE(copy.ok());
    int compared = 0;
    for (const std::string& map : copy.maps()) {
        SCOPED_TRACE(map);
        const Read tmx = readMap(map);
        if (!tmx.ok) continue;  // maps the TMX reader refuses are other tests' concern
        const std::string json = ExampleCopy::exportJson(map);
        ASSERT_FALSE(json.empty()) << "the editor did not export it";
        const Read r = readMap(json);
        EXPECT_TRUE(r.ok) << r.problem;
        const auto differences = modelcompare::differences(tmx.map, r.map, exportAllowances());
        EXPECT_TRUE(differences.empty()) << modelcompare::describe(differences);
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

namespace {

// A file written for one test into the test temporary folder and removed
// afterwards.
class ScratchFile {
public:
    ScratchFile(const std::string& name, const std::string& text)
        : path_(testing::TempDir() + std::to_string(getpid()) + "-" + name) {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool warnedOf(const Lines& lines, const std::vector<std::string>& words) {
    for (const std::string& line : warnings(lines))
        for (const std::string& word : words)
            if (line.find(word) != std::string::npos) return true;
    return false;
}

long peakResidentKiB() { return procStatusKiB("VmHWM:"); }

}  // namespace

// Each hostile file is refused (false, with a reason) or read with a warning
// ---------------------------------------------------------------------------
// Maps of old editors (tests/data/json/old/), checked against their TMX twin
// and against the editor's own reading of them (its JSON export, read back).

namespace {

// The model of the editor's JSON export of a map: empty when the editor is
// missing or fails. The export goes to a scratch folder, so the paths of
// its images differ from the map's: they are given the map's own images
// (where they are found is checked by the TMX twins), and tiles the export
// lists without any data of their own are left out, as the readers keep
// only tiles with data.
std::optional<TMXMap> editorsReading(const std::string& map, const TMXMap& ours) {
    if (!haveEditor()) return std::nullopt;
    const std::string out =
        testing::TempDir() + "editor-export-" + std::to_string(getpid()) + ".tmj";
    const std::string command = "QT_QPA_PLATFORM=offscreen tiled --export-map json '" +
                                fs::absolute(map).string() + "' '" + out + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 || !fs::exists(out)) return std::nullopt;
    Read exported = readMap(out);
    fs::remove(out);
    if (!exported.ok || exported.map.tilesets.size() != ours.tilesets.size()) return std::nullopt;
    for (size_t i = 0; i < ours.tilesets.size(); ++i) {
        TMXTileset& tileset = exported.map.tilesets[i];
        tileset.image = ours.tilesets[i].image;
        tileset.tiles.erase(std::remove_if(tileset.tiles.begin(), tileset.tiles.end(),
                                           [](const TMXTile& t) {
                                               return t.type.empty() && t.properties.empty() &&
                                                      t.animation.empty() && !t.objectGroup &&
                                                      t.image.empty() && t.probability == 1;
                                           }),
                            tileset.tiles.end());
    }
    return exported.map;
}

}  // namespace

// Editors 1.9+: classes, tile sub-rectangles, a tileset's render size, fill
// mode, transformations and background colour, alike in both syntaxes
// (data/render/newer/sizes.tmx and its JSON twin).
TEST(TMXJsonReaderTest, NewerEditorsAttributesReadAlikeInBothSyntaxes) {
    const Read tmx = readMap("data/render/newer/sizes.tmx");
    const Read json = readMap("data/render/newer/sizes.tmj");
    ASSERT_TRUE(tmx.ok) << tmx.problem;
    ASSERT_TRUE(json.ok) << json.problem;
    EXPECT_EQ(warnings(tmx.lines), Lines{});
    EXPECT_EQ(warnings(json.lines), Lines{});
    EXPECT_EQ(modelcompare::describe(modelcompare::differences(tmx.map, json.map)), "");
    const TMXMap& map = json.map;
    EXPECT_EQ(map.className, "Level");
    ASSERT_EQ(map.tilesets.size(), 5u);
    const TMXTileset& own = map.tilesets[0];
    EXPECT_EQ(own.className, "Rocks");
    EXPECT_EQ(own.backgroundColor, std::optional<uint32_t>(0x80ff0000u));
    ASSERT_TRUE(own.transformations.has_value());
    EXPECT_TRUE(own.transformations->hflip);
    EXPECT_FALSE(own.transformations->vflip);
    EXPECT_TRUE(own.transformations->rotate);
    EXPECT_TRUE(own.transformations->preferUntransformed);
    EXPECT_EQ(own.tileRenderSize, TMXTileRenderSize::Tile);
    ASSERT_NE(own.tile(0), nullptr);
    EXPECT_EQ(own.tile(0)->type, "corner");
    EXPECT_EQ(std::vector<int>({own.tile(0)->imageX, own.tile(0)->imageY, own.tile(0)->imageWidth,
                                own.tile(0)->imageHeight}),
              std::vector<int>({16, 0, 16, 16}));
    EXPECT_EQ(own.tile(2)->imageWidth, 0);
    EXPECT_EQ(map.tilesets[1].tileRenderSize, TMXTileRenderSize::Grid);
    EXPECT_EQ(map.tilesets[1].fillMode, TMXFillMode::Stretch);
    EXPECT_EQ(map.tilesets[2].fillMode, TMXFillMode::PreserveAspectFit);
    EXPECT_FALSE(map.tilesets[1].transformations.has_value());
}

// Editors 1.0 and 1.1 write properties as one object by name (their types
// apart, or typed by their values), a tileset's tiles as an object keyed by
// id, and tile properties in "tileproperties" and "tilepropertytypes".
TEST(TMXJsonReaderTest, OldJsonReadsAsItsTmxTwinAndAsTheEditorReadsIt) {
    const Read tmx = readMap(kJson + "old/old11.tmx");
    const Read json = readMap(kJson + "old/old11.tmj");
    ASSERT_TRUE(tmx.ok) << tmx.problem;
    ASSERT_TRUE(json.ok) << json.problem;
    EXPECT_EQ(warnings(json.lines), Lines{});
    modelcompare::Allowances allow;
    allow.propertyOrder = true;
    EXPECT_EQ(modelcompare::describe(modelcompare::differences(tmx.map, json.map, allow)), "");

    const TMXTileset& tileset = json.map.tilesets.at(0);
    const TMXTile* animated = tileset.tile(0);
    ASSERT_NE(animated, nullptr);
    ASSERT_EQ(animated->animation.size(), 2u);
    EXPECT_EQ(animated->animation[1].tileId, 2);
    EXPECT_EQ(animated->animation[1].durationMs, 200);
    EXPECT_TRUE(animated->objectGroup.has_value());
    EXPECT_TRUE(animated->properties.getBool("solid"));
    EXPECT_EQ(animated->properties.getInt("hp"), 5);
    ASSERT_NE(tileset.tile(3), nullptr);
    EXPECT_EQ(tileset.tile(3)->properties.getString("name"), "n");
    ASSERT_NE(tileset.tile(5), nullptr);
    EXPECT_EQ(tileset.tile(5)->type, "wall");
    EXPECT_EQ(json.map.layers.at(0).properties.getFloat("part"), 2.5f);

    const std::optional<TMXMap> editor = editorsReading(kJson + "old/old11.tmj", json.map);
    if (!editor) GTEST_SKIP() << "the map editor is not installed";
    allow.classNames = true;
    EXPECT_EQ(modelcompare::describe(modelcompare::differences(*editor, json.map, allow)), "");
}

// Tiles without an animation of their own are animated by their properties
// animation-frameN (a tile id) and animation-delayN (hundredths of a
// second), N from 0 to the first pair missing; the properties stay.
TEST(TMXJsonReaderTest, LegacyAnimationPropertiesAnimateAsInTheEditor) {
    const Read legacy = readMap(kJson + "old/legacy_animation.tmx");
    ASSERT_TRUE(legacy.ok) << legacy.problem;
    struct Case {
        int tile;
        std::vector<std::pair<int, int>> frames;  // tile id, duration in ms
    };
    const std::vector<Case> cases = {
        {0, {{1, 250}, {2, 70}}},
        {1, {{0, 100}}},
        {2, {}},
        {3, {{0, 30}, {4, 0}}},
    };
    const TMXTileset& tileset = legacy.map.tilesets.at(0);
    for (const Case& c : cases) {
        const TMXTile* tile = tileset.tile(c.tile);
        ASSERT_NE(tile, nullptr) << c.tile;
        std::vector<std::pair<int, int>> frames;
        for (const TMXFrame& f : tile->animation) frames.emplace_back(f.tileId, f.durationMs);
        EXPECT_EQ(frames, c.frames) << "tile " << c.tile;
    }
    EXPECT_EQ(tileset.tile(0)->properties.getString("animation-delay1"), "7");

    const std::optional<TMXMap> editor =
        editorsReading(kJson + "old/legacy_animation.tmx", legacy.map);
    if (!editor) GTEST_SKIP() << "the map editor is not installed";
    EXPECT_EQ(
        modelcompare::describe(modelcompare::differences(*editor, legacy.map, exportAllowances())),
        "");
}

// naming its fault; never a crash, and no memory its claims would take.
TEST(TMXJsonReaderTest, HostileFilesAreRefusedOrWarnedOf) {
    struct Case {
        const char* file;
        bool refused;
        std::vector<std::string> names;  // a warning holds one (none: no warning asked)
    };
    const Case cases[] = {
        {"deep_arrays.tmj", true, {"deep"}},
        {"deep_groups.tmj", true, {"deep"}},
        {"data_long.tmj", true, {"17 values for 16 cells"}},
        {"data_short.tmj", true, {"15 values for 16 cells"}},
        {"gid_too_big.tmj", true, {"not a tile number"}},
        {"gid_negative.tmj", true, {"not a tile number"}},
        {"gid_fraction.tmj", true, {"not a tile number"}},
        {"gid_text.tmj", true, {"not a tile number"}},
        {"compression_without_base64.tmj", true, {"without base64"}},
        {"unknown_encoding.tmj", true, {"base32"}},
        {"zlib_too_long.tmj", true, {"does not expand"}},
        {"chunk_short.tmj", true, {"255 values for 256 cells"}},
        {"chunk_huge_claim.tmj", true, {"4 values for 10000000000 cells"}},
        {"chunk_huge_base64.tmj", true, {"cannot hold", "too far"}},
        {"chunk_negative.tmj", true, {"-16"}},
        {"map_size_huge.tmj", true, {"map size"}},
        {"map_size_negative.tmj", true, {"map size"}},
        {"map_size_cells.tmj", true, {"map size"}},
        // Integers past 64 bits are beyond the parser: the file is not read.
        {"bigint.tmj", true, {}},
        {"truncated.tmj", true, {}},
        {"self_tileset.tmj", true, {"names a tileset file itself"}},
        {"self_template.tmj", true, {"self.tj"}},
        {"tileset_not_json.tmj", true, {"not_a_tileset.tsj"}},
        {"orientation_unknown.tmj", true, {"spherical"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const long peakBefore = peakResidentKiB();
        const Read r = readMap(kJson + "hostile/" + c.file);
        if (c.refused) {
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.problem.empty());
        }
        if (!c.names.empty()) {
            EXPECT_TRUE(warnedOf(r.lines, c.names)) << joined(r.lines);
        }
        if (peakBefore > 0) {
            EXPECT_LT(peakResidentKiB() - peakBefore, 16 * 1024);
        }
    }
}

// Members of the wrong kind are warned of and their defaults used; the rest
// of the map is read.
TEST(TMXJsonReaderTest, WrongKindsAreWarnedOfAndDefaulted) {
    const Read r = readMap(kJson + "hostile/wrong_types.tmj");
    const TMXMap& map = r.map;
    EXPECT_EQ(map.tileWidth, 0);
    EXPECT_EQ(map.nextLayerId, 3);  // "9" is no number: past the ids in use
    EXPECT_EQ(map.backgroundColor, std::nullopt);
    ASSERT_EQ(map.tilesets.size(), 1u);
    ASSERT_EQ(map.layers.size(), 2u);
    const TMXLayer& ground = map.layers[0];
    EXPECT_EQ(ground.name, "");
    EXPECT_EQ(ground.opacity, 1);
    EXPECT_TRUE(ground.visible);
    EXPECT_EQ(ground.offsetX, 0);
    EXPECT_EQ(ground.gids, std::vector<uint32_t>(16, 1));
    const std::vector<TMXObject>& objects = map.layers[1].objects;
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].x, 0);
    EXPECT_EQ(objects[0].y, 20);
    EXPECT_EQ(objects[0].width, 0);
    EXPECT_EQ(objects[0].gid, 0u);
    EXPECT_TRUE(objects[0].properties.empty());
    EXPECT_EQ(objects[1].gid, 0u);
    ASSERT_EQ(objects[1].points.size(), 1u);
    EXPECT_EQ(objects[1].points[0].x, 3);
    EXPECT_EQ(objects[2].shape, TMXShape::Rectangle);
    const TMXProperties& p = map.properties;
    EXPECT_EQ(p.getInt("lives", 5), 5);
    EXPECT_EQ(p.getString("lives"), "abc");
    EXPECT_EQ(p.getFloat("speed", 5), 5);
    EXPECT_EQ(p.getString("kind"), "1");
    EXPECT_EQ(p.getObject("target", 5), 0);
    EXPECT_EQ(p.getString("tint"), "12");
    ASSERT_NE(p.getClass("stats"), nullptr);
    EXPECT_TRUE(p.getClass("stats")->empty());
    EXPECT_EQ(p.getString("odd"), "1");
    EXPECT_EQ(p.getString("bare", "x"), "");
    const char* const faults[] = {
        "'tilewidth'",      "'nextlayerid'", "'nextobjectid'", "'backgroundcolor'",
        "'renderorder'",    "'name'",        "'opacity'",      "'visible'",
        "'offsetx'",        "'x'",           "'width'",        "gid '-1'",
        "gid '4294967296'", "point",         "'text'",         "'properties'",
        "'tilesets'",       "cloud",         "'layers'",       "'lives'",
        "'speed'",          "'alive'",       "'kind'",         "'target'",
        "'tint'",           "'shape'",       "'stats'",        "vector"};
    for (const char* fault : faults) {
        SCOPED_TRACE(fault);
        EXPECT_TRUE(warnedOf(r.lines, {fault})) << joined(r.lines);
    }
}

// Groups nested as deep as the nesting limit allows are read (each group is
// two levels: its object and its layer list); a finite layer's data a
// million values long is refused within bounded memory.
TEST(TMXJsonReaderTest, DeepButAllowedGroupsAndHugeArrays) {
    std::string groups = "{\"type\":\"tilelayer\",\"name\":\"bottom\"}";
    for (int depth = 0; depth < 120; ++depth)
        groups = "{\"type\":\"group\",\"layers\":[" + groups + "]}";
    const ScratchFile deep("groups.tmj", "{\"width\":1,\"height\":1,\"layers\":[" + groups + "]}");
    const Read r = readMap(deep.path());
    EXPECT_TRUE(r.ok) << r.problem;
    ASSERT_NE(r.map.findLayer("bottom"), nullptr);

    std::string zeros = "0";
    zeros.reserve(2000000);
    for (int i = 1; i < 1000000; ++i) zeros += ",0";
    const ScratchFile huge("huge.tmj",
                           "{\"width\":4,\"height\":4,\"layers\":[{\"type\":"
                           "\"tilelayer\",\"name\":\"g\",\"data\":[" +
                               zeros + "]}]}");
    const long peakBefore = peakResidentKiB();
    const Read big = readMap(huge.path());
    EXPECT_FALSE(big.ok);
    EXPECT_TRUE(warnedOf(big.lines, {"1000000 values for 16 cells"})) << joined(big.lines);
    // The parser's index and tape of a 2 MB document, no more.
    if (peakBefore > 0) {
        EXPECT_LT(peakResidentKiB() - peakBefore, 64 * 1024);
    }
}

namespace {

// Every pixel of the window after drawing a map's picture from its
// top-left corner (background first) with TMXLoader.
std::vector<testgl::Rgba> picture(const std::string& path) {
    TMXLoader loader;
    CaptureStdout quiet;
    const bool loaded = loader.loadMap(path.c_str());
    quiet.stop();
    EXPECT_TRUE(loaded) << path;
    testgl::resetFrame();
    int x = 0, y = 0, w = 0, h = 0;
    loader.getPixelBounds(x, y, w, h);
    glTranslatef(float(-x), float(-y), 0);
    loader.drawBackground();
    loader.drawAllLayers();
    return testgl::frame();
}

size_t drawnPixels(const std::vector<testgl::Rgba>& pixels) {
    return size_t(std::count_if(pixels.begin(), pixels.end(),
                                [](const testgl::Rgba& p) { return p.a != 0; }));
}

}  // namespace

class TMXJsonPictureTest : public GLTest {};

// A map and its JSON twin, and an example map and the editor's export of
// it, draw the same pixels.
TEST_F(TMXJsonPictureTest, JsonTwinsDrawTheSamePixels) {
    for (const char* name : {"tilesets", "layers", "objects", "imagelayers"}) {
        SCOPED_TRACE(name);
        const std::vector<testgl::Rgba> tmx = picture(kModel + name + ".tmx");
        EXPECT_GT(drawnPixels(tmx), 0u);
        EXPECT_TRUE(picture(kJson + name + ".tmj") == tmx);
    }
    if (!haveEditor() || !fs::exists(kExamples)) return;
    const ExampleCopy copy;
    for (const char* example : {"desert.tmx", "sewers.tmx", "hexagonal-mini.tmx"}) {
        SCOPED_TRACE(example);
        std::string map;
        for (const std::string& found : copy.maps())
            if (endsWith(found, std::string("/") + example)) map = found;
        ASSERT_FALSE(map.empty());
        const std::string json = ExampleCopy::exportJson(map);
        ASSERT_FALSE(json.empty());
        const std::vector<testgl::Rgba> tmx = picture(map);
        EXPECT_GT(drawnPixels(tmx), 0u);
        EXPECT_TRUE(picture(json) == tmx);
    }
}
