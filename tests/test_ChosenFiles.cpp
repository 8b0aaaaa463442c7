// The map viewer's chosen files (web/viewer/ChosenFiles), in a folder
// written here as the page writes a choice: what kind each file is, how a
// refusal is told (one line, paths as chosen), and where a loose file a
// map names is found by its name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ChosenFiles.h"
#include "MapFolder.h"

namespace {

using quimbara::ChosenFiles;
using quimbara::FileKind;

TEST(ChosenFiles, KindsOfFiles) {
    mapfolder::TempFolder folder;
    const struct {
        const char* name;
        const char* text;
        FileKind kind;
    } cases[] = {
        {"a.tmx", "<map/>", FileKind::Map},
        {"b.TMJ", "{}", FileKind::Map},
        {"w.world", "{}", FileKind::World},
        {"t.tsx", "<tileset/>", FileKind::Tileset},
        {"t.tsj", "{}", FileKind::Tileset},
        {"s.tx", "<template/>", FileKind::Template},
        {"s.tj", "{}", FileKind::Template},
        {"map.json", R"({"type": "map", "orientation": "orthogonal"})", FileKind::Map},
        {"old.json", R"({"orientation": "isometric"})", FileKind::Map},
        {"world.json", R"({"type": "world", "maps": []})", FileKind::World},
        {"pattern.json", R"({"patterns": []})", FileKind::World},
        {"tiles.json", R"({"type": "tileset", "name": "t"})", FileKind::Tileset},
        {"door.json", R"({"type": "template", "object": {}})", FileKind::Template},
        {"other.json", R"({"type": "project"})", FileKind::Other},
        {"broken.json", R"({"type": )", FileKind::Other},
        {"list.json", "[1, 2]", FileKind::Other},
        {"picture.png", "", FileKind::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quimbara::fileKind(folder.write(c.name, c.text)), c.kind) << c.name;
}

TEST(ChosenFiles, RefusalsAreOneLineNamingFilesAsChosen) {
    mapfolder::TempFolder folder;
    const std::string root = folder.path();
    const std::string map = folder.write("project/maps/m.tmx", "<map/>");
    ChosenFiles chosen;
    chosen.choose(root, false);
    const struct {
        std::string reason;
        std::string told;
    } cases[] = {
        {"Warning: tileset file " + root +
             "/project/maps/../tilesets/gone.tsx cannot be read; "
             "map refused",
         "project/maps/m.tmx refused: tileset file project/tilesets/gone.tsx cannot be read"},
        {"Error loading " + map + ": cannot be read or is not well-formed XML",
         "project/maps/m.tmx refused: cannot be read or is not well-formed XML"},
        {"Warning: image (" + root + "/project/a.png) of 'x': cannot be loaded; tileset refused",
         "project/maps/m.tmx refused: image (project/a.png) of 'x': cannot be loaded; tileset "
         "refused"},
        {"image /elsewhere/b.png cannot be loaded",
         "project/maps/m.tmx refused: image "
         "/elsewhere/b.png cannot be loaded"},
    };
    for (const auto& c : cases) EXPECT_EQ(chosen.refusal(map, c.reason), c.told) << c.reason;
    EXPECT_EQ(chosen.shown(root + "/project/./maps/../m.tmx"), "project/m.tmx");
    EXPECT_EQ(chosen.shown("/elsewhere/m.tmx"), "/elsewhere/m.tmx");
}

// Loose files are found by their names, only when one chosen file has it;
// files chosen with their folders are never looked for elsewhere.
TEST(ChosenFiles, LooseFilesAreFoundByTheirOneName) {
    mapfolder::TempFolder folder;
    const std::string root = folder.path();
    const std::string tileset = folder.write("t.tsx", "<tileset/>");
    folder.write("a.png", "");
    folder.write("(2)/a.png", "");
    ChosenFiles chosen;
    chosen.choose(root, true);
    EXPECT_EQ(chosen.standIn(root + "/maps/../tilesets/t.tsx"), tileset);
    EXPECT_EQ(chosen.standIn(root + "/nowhere.tsx"), "");
    EXPECT_EQ(chosen.ambiguity(), "");
    EXPECT_EQ(chosen.standIn(root + "/../images/a.png"), "");
    EXPECT_EQ(chosen.ambiguity(),
              "a.png is not beside the file that names it, and 2 chosen files have that name: "
              "(2)/a.png, a.png; choose only one of them");
    EXPECT_EQ(chosen.missingFileHook()(root + "/x/t.tsx"), tileset);

    chosen.choose(root, false);
    EXPECT_EQ(chosen.ambiguity(), "");
    EXPECT_EQ(chosen.standIn(root + "/maps/t.tsx"), "");
}

// A loose world's maps that are not where the world places them are linked
// there from the chosen file of their name; a place outside the folder is
// left alone.
TEST(ChosenFiles, ALooseWorldsMapsAreLinkedToTheirPlaces) {
    mapfolder::TempFolder folder;
    const std::string root = folder.path();
    const std::string world = folder.write("w.world", R"({"type": "world", "maps": [
            {"fileName": "maps/a.tmx", "x": 0, "y": 0, "width": 8, "height": 8},
            {"fileName": "../b.tmx", "x": 8, "y": 0, "width": 8, "height": 8}]})");
    const std::string a = folder.write("a.tmx", "<map/>");
    folder.write("b.tmx", "<map/>");
    quimbara::TMXWorld read;
    ASSERT_TRUE(read.load(world)) << read.problem();
    ChosenFiles chosen;
    chosen.choose(root, true);
    chosen.linkWorldMaps(read);
    EXPECT_TRUE(std::filesystem::is_symlink(root + "/maps/a.tmx"));
    EXPECT_TRUE(std::filesystem::equivalent(root + "/maps/a.tmx", a));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root).parent_path() / "b.tmx"));
}

}  // namespace
