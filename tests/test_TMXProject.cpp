// A project's property types (tests/data/project/, written by
// scripts/make_project_fixtures.py) applied to a map read in either syntax:
// class properties filled out with their defaults, nested classes too;
// elements given their class's members where its useAs allows, their own
// values winning; enum values named in both storages, with and without
// flags, and those outside their enums warned of and kept. Without a
// project the map is read as its files say. Projects that cannot hold are
// refused with why, in bounded memory. Every expected value is worked out
// by hand from the fixture script.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "MapCore.h"
#include "ModelCompare.h"
#include "ProcStatus.h"
#include "TMXProject.h"
#include "TMXReader.h"
#include "TempFile.h"

namespace {

const std::string kDir = "data/project/";
const char* const kMaps[] = {"map.tmx", "map.tmj"};

using quimbara::TMXProject;

std::shared_ptr<const TMXProject> project() {
    auto loaded = std::make_shared<TMXProject>();
    EXPECT_TRUE(loaded->load(kDir + "types.tiled-project")) << loaded->problem();
    return loaded;
}

struct Read {
    bool ok = false;
    TMXMap map;
    std::vector<std::string> warnings;
};

Read readWith(const std::string& file, std::shared_ptr<const TMXProject> types) {
    Read r;
    TMXReader reader;
    reader.setLogging(false);
    reader.setProject(std::move(types));
    CaptureStdout out;
    r.ok = reader.read(kDir + file, r.map);
    for (const std::string& line : splitLines(out.stop()))
        if (line.rfind("Warning: ", 0) == 0) r.warnings.push_back(line);
    return r;
}

std::vector<std::string> names(const TMXProperties& properties) {
    std::vector<std::string> out;
    for (const TMXProperty& p : properties.list) out.push_back(p.name);
    return out;
}

const TMXProperty& at(const TMXProperties& properties, const std::string& name) {
    const TMXProperty* found = properties.find(name);
    EXPECT_NE(found, nullptr) << name;
    static const TMXProperty kNone;
    return found != nullptr ? *found : kNone;
}

}  // namespace

TEST(TMXProject, ReadsEnumsAndClassesWithTheirDefaults) {
    const std::shared_ptr<const TMXProject> types = project();
    ASSERT_EQ(types->enums().size(), 5u);
    ASSERT_EQ(types->classes().size(), 4u);
    const quimbara::TMXEnumType* level = types->findEnum("Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->storage, quimbara::TMXEnumType::Storage::Int);
    EXPECT_FALSE(level->valuesAsFlags);
    EXPECT_TRUE(types->findEnum("Tags")->valuesAsFlags);
    // No type: an enum, stored as names.
    EXPECT_EQ(types->findEnum("Old")->storage, quimbara::TMXEnumType::Storage::String);
    const quimbara::TMXClassType* stats = types->findClass("Stats");
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->color, 0xFFA0A0A4u);
    EXPECT_FALSE(stats->drawFill);
    EXPECT_EQ(names(stats->members),
              (std::vector<std::string>{"name", "speed", "inner", "target", "icon", "alive"}));
    EXPECT_EQ(at(stats->members, "alive").value, "true");
    EXPECT_EQ(at(stats->members, "speed").type, TMXPropertyType::Float);
    EXPECT_EQ(at(at(stats->members, "inner").members, "hp").value, "20");
    EXPECT_EQ(at(types->findClass("Inner")->members, "tint").value, "#ffff0000");
    EXPECT_TRUE(types->findClass("Legacy")->usableAs("tile"));
    EXPECT_FALSE(types->findClass("OnlyObjects")->usableAs("layer"));
    EXPECT_EQ(types->findClass("Dir"), nullptr);
}

TEST(TMXProject, WithoutAProjectTheMapIsAsItsFilesSay) {
    for (const char* file : kMaps) {
        const Read plain = readWith(file, nullptr);
        ASSERT_TRUE(plain.ok) << file;
        EXPECT_TRUE(plain.warnings.empty()) << file;
        EXPECT_EQ(names(plain.map.properties), (std::vector<std::string>{"speed", "hero"}));
        EXPECT_EQ(names(at(plain.map.properties, "hero").members),
                  (std::vector<std::string>{"name", "inner"}));
        EXPECT_TRUE(at(plain.map.layers[0].properties, "level").enumNames.empty());
        EXPECT_TRUE(plain.map.layers[1].objects[0].properties.empty());
        // A project of no types changes nothing either.
        const Read empty = readWith(file, std::make_shared<TMXProject>());
        EXPECT_EQ(modelcompare::describe(modelcompare::differences(plain.map, empty.map)), "");
    }
}

TEST(TMXProject, ClassPropertiesHoldTheWholeClassNestedDefaultsIncluded) {
    for (const char* file : kMaps) {
        SCOPED_TRACE(file);
        const Read r = readWith(file, project());
        ASSERT_TRUE(r.ok);
        // The map's class Stats: its members first (speed its own 3), then
        // its other properties.
        const TMXProperties& map = r.map.properties;
        EXPECT_EQ(names(map), (std::vector<std::string>{"name", "speed", "inner", "target", "icon",
                                                        "alive", "hero"}));
        EXPECT_EQ(at(map, "name").value, "none");
        EXPECT_DOUBLE_EQ(map.getFloat("speed"), 3);
        EXPECT_EQ(map.getObject("target"), 0);
        EXPECT_TRUE(map.getBool("alive"));
        // A file default names the file beside the project.
        EXPECT_EQ(at(map, "icon").type, TMXPropertyType::File);
        EXPECT_NE(at(map, "icon").value.find("data/project/icon.png"), std::string::npos);
        // Stats gives inner hp 20 over Inner's 10.
        const TMXProperties* inner = map.getClass("inner");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->getInt("hp"), 20);
        EXPECT_EQ(inner->getColor("tint"), 0xFFFF0000u);
        EXPECT_EQ(at(*inner, "dir").enumNames, "E");

        // hero gives name and inner.dir; the rest are defaults.
        const TMXProperties* hero = map.getClass("hero");
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getString("name"), "Hero");
        EXPECT_DOUBLE_EQ(hero->getFloat("speed"), 1.5);
        const TMXProperties* heroInner = hero->getClass("inner");
        ASSERT_NE(heroInner, nullptr);
        EXPECT_EQ(names(*heroInner), (std::vector<std::string>{"hp", "tint", "dir"}));
        EXPECT_EQ(heroInner->getInt("hp"), 20);
        EXPECT_EQ(at(*heroInner, "dir").value, "N");
        EXPECT_EQ(at(*heroInner, "dir").enumNames, "N");
    }
}

TEST(TMXProject, EnumValuesAreNamedOrWarnedOfAndKept) {
    struct Case {
        const char* property;
        const char* value;  // as read, kept either way
        const char* names;  // empty when outside the enum (or no flag set)
    };
    const Case cases[] = {
        {"dir", "S", "S"},                       // string storage
        {"level", "2", "High"},                  // int storage: index 2
        {"tags", "Fire,Poison", "Fire,Poison"},  // string flags
        {"bits", "5", "A,C"},                    // int flags: bits 0 and 2
        {"nobits", "0", ""},                     // int flags: none set
        {"baddir", "Up", ""},                    // not a name
        {"badlevel", "3", ""},                   // past the last index
        {"badbits", "8", ""},                    // bit 3 of 3 values
        {"badtags", "Fire,Wind", ""},            // one name unknown
    };
    for (const char* file : kMaps) {
        const Read r = readWith(file, project());
        ASSERT_TRUE(r.ok) << file;
        const TMXProperties& layer = r.map.layers.at(0).properties;
        for (const Case& c : cases) {
            EXPECT_EQ(at(layer, c.property).value, c.value) << file << " " << c.property;
            EXPECT_EQ(at(layer, c.property).enumNames, c.names) << file << " " << c.property;
        }
        // One warning for each value outside its enum, naming it.
        ASSERT_EQ(r.warnings.size(), 4u) << file;
        EXPECT_NE(r.warnings[0].find("'baddir' value 'Up' is not a value of enum 'Dir'"),
                  std::string::npos)
            << r.warnings[0];
    }
}

TEST(TMXProject, ElementsTakeTheirClassesMembersWhereUseAsAllows) {
    for (const char* file : kMaps) {
        SCOPED_TRACE(file);
        const Read r = readWith(file, project());
        ASSERT_TRUE(r.ok);
        const std::vector<TMXObject>& objects = r.map.layers.at(1).objects;
        ASSERT_EQ(objects.size(), 3u);
        // OnlyObjects on an object: its member.
        EXPECT_EQ(objects[0].properties.getString("kind"), "obj");
        // Legacy (no useAs) on an object that gives its own value.
        EXPECT_EQ(objects[1].properties.getInt("old"), 8);
        EXPECT_EQ(objects[1].properties.list.size(), 1u);
        // A class the project does not have.
        EXPECT_TRUE(objects[2].properties.empty());
        // OnlyObjects is not for layers or tiles: nothing added.
        EXPECT_EQ(r.map.layers[0].properties.find("kind"), nullptr);
        ASSERT_NE(r.map.tilesets.at(0).tile(0), nullptr);
        EXPECT_TRUE(r.map.tilesets[0].tile(0)->properties.empty());
        // Legacy on a tileset.
        EXPECT_EQ(r.map.tilesets[0].properties.getInt("old"), 7);
    }
}

TEST(TMXProject, BothSyntaxesGiveTheSameResolvedMap) {
    const Read tmx = readWith("map.tmx", project());
    const Read tmj = readWith("map.tmj", project());
    ASSERT_TRUE(tmx.ok && tmj.ok);
    modelcompare::Allowances allow;
    allow.propertyOrder = true;
    EXPECT_EQ(modelcompare::describe(modelcompare::differences(tmx.map, tmj.map, allow)), "");
}

TEST(TMXProject, TheCoreOfEveryFaceAppliesItsProject) {
    class NoPictures : public quimbara::MapPictures {
    public:
        bool loadTilesetImage(const TMXTileset&, size_t) override { return true; }
        bool loadTileImage(const TMXImage&) override { return true; }
        bool loadLayerImage(const TMXImage&) override { return true; }
        void prepare(const TMXMap&) override {}
    };
    quimbara::MapCore core;
    core.setProject(project());
    ASSERT_TRUE(core.load(kDir + "map.tmx", std::make_unique<NoPictures>(), false));
    EXPECT_EQ(core.map().properties.getString("name"), "none");
    core.setProject(nullptr);
    ASSERT_TRUE(core.load(kDir + "map.tmx", std::make_unique<NoPictures>(), false));
    EXPECT_EQ(core.map().properties.find("name"), nullptr);
}

namespace {

std::string classType(const std::string& name, const std::vector<std::string>& memberClasses,
                      int extraMembers = 0) {
    std::string members;
    for (const std::string& inner : memberClasses)
        members += std::string(members.empty() ? "" : ",") + R"({"name":"m)" +
                   std::to_string(members.size()) + R"(","type":"class","propertyType":")" + inner +
                   R"(","value":{}})";
    for (int i = 0; i < extraMembers; ++i)
        members += std::string(members.empty() ? "" : ",") + R"({"name":"x)" + std::to_string(i) +
                   R"(","type":"int","value":1})";
    return R"({"name":")" + name + R"(","type":"class","members":[)" + members + "]}";
}

std::string projectOf(const std::vector<std::string>& types) {
    std::string all;
    for (const std::string& type : types) all += (all.empty() ? "" : ",") + type;
    return R"({"propertyTypes":[)" + all + "]}";
}

std::string enumOf(size_t values) {
    std::string all;
    for (size_t i = 0; i < values; ++i) all += (i == 0 ? "\"v" : ",\"v") + std::to_string(i) + "\"";
    return R"({"name":"E","type":"enum","storageType":"string","values":[)" + all + "]}";
}

}  // namespace

TEST(TMXProject, ProjectsThatCannotHoldAreRefusedWithWhy) {
    std::vector<std::string> chain;
    for (int i = 0; i < 20; ++i)
        chain.push_back(classType("C" + std::to_string(i),
                                  i < 19 ? std::vector<std::string>{"C" + std::to_string(i + 1)}
                                         : std::vector<std::string>{}));
    // Each level holds ten of the next: 10^6 members from six levels.
    std::vector<std::string> bomb;
    for (int i = 0; i < 6; ++i)
        bomb.push_back(classType("B" + std::to_string(i),
                                 std::vector<std::string>(10, "B" + std::to_string(i + 1))));
    bomb.push_back(classType("B6", {}, 1));
    struct Case {
        const char* what;
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"a class containing itself", projectOf({classType("A", {"A"})}),
         "class 'A' contains itself (A > A)"},
        {"a class containing itself through another",
         projectOf({classType("A", {"B"}), classType("B", {"A"})}),
         "class 'A' contains itself (A > B > A)"},
        {"classes nested too deeply", projectOf(chain), "classes nest deeper than 16"},
        {"a class expanding past the bound", projectOf(bomb), "expands to more than 65536"},
        {"a class of too many members", projectOf({classType("M", {}, 2000)}),
         "has more than 1024 members"},
        {"an enum of too many values", projectOf({enumOf(2000)}), "has more than 1024 values"},
        {"an enum of a million values", projectOf({enumOf(1000000)}), "is larger than"},
        {"not JSON", "{\"propertyTypes\": [", "is not a project file"},
    };
    const long before = procStatusKiB("VmHWM:");
    for (const Case& c : cases) {
        TempFile file(c.text, ".tiled-project");
        TMXProject types;
        EXPECT_FALSE(types.load(file.path())) << c.what;
        EXPECT_NE(types.problem().find(c.why), std::string::npos)
            << c.what << ": " << types.problem();
        EXPECT_TRUE(types.classes().empty() && types.enums().empty()) << c.what;
    }
    // The largest file is refused unparsed: the reads take little memory.
    EXPECT_LT(procStatusKiB("VmHWM:") - before, 200 * 1024L);
    TMXProject missing;
    EXPECT_FALSE(missing.load(kDir + "missing.tiled-project"));
    EXPECT_NE(missing.problem().find("cannot be read"), std::string::npos);
}

TEST(TMXProject, TheMembersAMapTakesAreBoundedWithOneWarning) {
    // 2000 objects of a class of 1000 members would take two million.
    TempFile types(projectOf({classType("Big", {}, 1000)}), ".tiled-project");
    auto big = std::make_shared<TMXProject>();
    ASSERT_TRUE(big->load(types.path())) << big->problem();
    std::string objects;
    for (int i = 1; i <= 2000; ++i)
        objects += R"(<object id=")" + std::to_string(i) + R"(" class="Big" x="0" y="0"/>)";
    TempFile map(R"(<?xml version="1.0"?><map version="1.10" orientation="orthogonal" )"
                 R"(width="1" height="1" tilewidth="8" tileheight="8"><objectgroup name="o">)" +
                     objects + "</objectgroup></map>",
                 ".tmx");
    TMXReader reader;
    reader.setLogging(false);
    reader.setProject(big);
    TMXMap read;
    CaptureStdout out;
    ASSERT_TRUE(reader.read(map.path(), read));
    const std::vector<std::string> lines = splitLines(out.stop());
    size_t members = 0;
    for (const TMXObject& object : read.layers.at(0).objects)
        members += object.properties.list.size();
    EXPECT_EQ(members, TMXProject::kMaxAppliedMembers);
    // The first objects are whole; the warning is written once.
    EXPECT_EQ(read.layers[0].objects[0].properties.list.size(), 1000u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("would add more than"), std::string::npos) << lines[0];
}
