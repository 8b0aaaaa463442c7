// Maps a modder could hand the game that the map model reader must survive:
// chunks at the ends of the coordinates or claiming sizes their data cannot
// fill, templates and tilesets that name themselves, each other or nothing,
// animations naming missing tiles, properties whose values do not fit their
// type, missing collection images, and a map of hundreds of thousands of
// objects. Each read ends in false or a "Warning: " line naming the fault,
// never a crash, a hang, or memory the file cannot account for. Fixtures:
// tests/data/hostile/ (scripts/make_hostile_model_fixtures.py and, for the
// external tilesets, scripts/make_hostile_fixtures.py).
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "MapRead.h"
#include "ProcStatus.h"
#include "TMXReader.h"
#include "TempFile.h"

using Lines = std::vector<std::string>;

namespace {

using Read = MapRead;

// Whether some warning holds one of the words.
bool warnedOf(const Lines& warnings, const std::vector<std::string>& words) {
    for (const std::string& line : warnings)
        for (const std::string& word : words)
            if (line.find(word) != std::string::npos) return true;
    return false;
}

std::string joined(const Lines& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

// The highest resident memory of the process so far, in KiB.
long peakResidentKiB() { return procStatusKiB("VmHWM:"); }

}  // namespace

TEST(HostileTMXReaderTest, EachFaultIsRefusedOrWarnedOf) {
    struct Case {
        const char* file;
        const char* what;
        bool refused;                    // read must return false
        std::vector<std::string> names;  // a warning holds one of these
    };
    const Case cases[] = {
        {"model_chunk_huge_coords.tmx", "chunk cells past the largest int", true, {"chunk"}},
        {"model_chunk_far_apart.tmx", "chunks 2^32 cells apart", true, {"chunk", "ground"}},
        {"model_chunk_huge_size.tmx", "a chunk of 10^12 cells", true, {"chunk"}},
        {"model_chunk_4096.tmx", "a chunk of 4096 x 4096 with one cell", true, {"chunk"}},
        {"model_chunk_negative_size.tmx", "a chunk of width -16", true, {"chunk"}},
        {"model_chunk_zlib_bomb.tmx", "a chunk's zlib data expanding to 16 MiB", true, {"chunk"}},
        {"model_chunk_short_base64.tmx",
         "base64 data of 3 of 256 cells (the editor: corrupt)",
         true,
         {"chunk"}},
        {"model_template_self.tmx", "a template naming itself", false, {"model_template_self.tx"}},
        {"model_template_loop.tmx",
         "two templates naming each other",
         false,
         {"model_template_ping.tx", "model_template_pong.tx"}},
        {"model_template_missing.tmx", "a missing template", false, {"model_no_such.tx"}},
        {"tmx_missing_tsx.tmx", "a missing .tsx", false, {"no-such.tsx"}},
        {"tmx_self_tsx.tmx", "a .tsx naming itself", false, {"self.tsx"}},
        {"tmx_loop_tsx.tmx", "two .tsx naming each other", false, {"ping.tsx", "pong.tsx"}},
        {"model_animation_missing_tiles.tmx",
         "animation frames of tiles 9999 and -5",
         false,
         {"9999", "-5"}},
        {"model_property_wrong_type.tmx", "an int property of value abc", false, {"lives"}},
        // Images a map names must be found: the map is refused.
        {"model_collection_missing_images.tmx",
         "a collection's missing images",
         true,
         {"model_missing_a.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.what);
        const long peakBefore = peakResidentKiB();
        const Read r = readMap(std::string("data/hostile/") + c.file);
        if (c.refused) {
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.problem.empty());
        }
        EXPECT_TRUE(warnedOf(r.warnings(), c.names)) << "warnings:\n" << joined(r.warnings());
        // Nothing the files claim may be allocated: each is at most 22 KB.
        if (peakBefore > 0) {
            EXPECT_LT(peakResidentKiB() - peakBefore, 16 * 1024);
        }
    }
}

// A UTF-8 lead byte without its continuation bytes makes the parser take
// the '<' after it as part of a character: "<a>\xDF</x>" repeated would open
// a level per element for the parser while a plain count sees each closed,
// and a document 300,000 levels deep would overflow the parser's stack.
// Such lead bytes are read as '?', so the closing tags close.
TEST(HostileTMXReaderTest, MalformedUtf8CannotHideClosingTagsFromTheParser) {
    std::string levels;
    for (int i = 0; i < 300000; ++i) levels += "<a>\xDF</x>";
    const TempFile file("<?xml version=\"1.0\" encoding=\"UTF-8\"?><map>" + levels + "</map>",
                        ".tmx");
    const Read r = readMap(file.path());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.problem.empty());
}

// Values that do not fit their type are warned of. The editor keeps such a
// value as text (its JSON export gives "abc" as a string property), so a
// typed lookup gives the caller's default, not a number made up from it; an
// object reference it cannot read is no object (0). The good property beside
// them is kept.
TEST(HostileTMXReaderTest, WrongTypedPropertiesAreWarnedOf) {
    const Read r = readMap("data/hostile/model_property_wrong_type.tmx");
    const TMXProperties& p = r.map.properties;
    EXPECT_EQ(p.getString("title"), "kept");
    struct Case {
        const char* name;
        bool asTheEditorReadsIt;
    };
    const Case cases[] = {
        {"lives", p.getInt("lives", 5) == 5 && p.getInt("lives", 6) == 6},
        {"speed", p.getFloat("speed", 5) == 5 && p.getFloat("speed", 6) == 6},
        {"tint", p.getColor("tint", 5) == 5 && p.getColor("tint", 6) == 6},
        {"target", p.getObject("target", 5) == 0},
        // The editor reads any word but "false" or "0" as true.
        {"alive", p.getBool("alive", false)},
        {"kind", p.getString("kind") == "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.asTheEditorReadsIt);
        EXPECT_TRUE(warnedOf(r.warnings(), {c.name})) << "warnings:\n" << joined(r.warnings());
    }
}

namespace {

// A map with one object group of `count` point objects without ids.
std::string manyObjects(int count) {
    std::string text =
        "<map orientation=\"orthogonal\" width=\"4\" height=\"4\" tilewidth=\"8\" "
        "tileheight=\"8\">\n<objectgroup name=\"crowd\">\n";
    const std::string object = "<object x=\"1\" y=\"2\"><point/></object>\n";
    text.reserve(text.size() + object.size() * size_t(count) + 32);
    for (int i = 0; i < count; ++i) text += object;
    return text + "</objectgroup>\n</map>\n";
}

}  // namespace

// Hundreds of thousands of objects: the read ends within seconds and the
// memory it takes stays a bounded multiple of the file's size, whether it
// keeps them all or refuses past a limit (then with a warning).
TEST(HostileTMXReaderTest, HundredsOfThousandsOfObjectsAreBounded) {
    const int kObjects = 300000;
    const TempFile file(manyObjects(kObjects), ".tmx");
    const long fileKiB = long(std::filesystem::file_size(file.path()) / 1024);
    const long peakBefore = peakResidentKiB();
    const auto start = std::chrono::steady_clock::now();
    const Read r = readMap(file.path());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0);
    if (peakBefore > 0) {
        EXPECT_LT(peakResidentKiB() - peakBefore, 64 * fileKiB);
    }
    if (r.ok) {
        const TMXLayer* crowd = r.map.findLayer("crowd");
        ASSERT_NE(crowd, nullptr);
        if (crowd->objects.size() < size_t(kObjects)) {
            EXPECT_TRUE(warnedOf(r.warnings(), {"object"})) << "dropped objects without a word";
        } else {
            // Ids were given in order from 1.
            EXPECT_EQ(crowd->objects.back().id, kObjects);
            EXPECT_EQ(r.map.nextObjectId, kObjects + 1);
        }
    } else {
        EXPECT_FALSE(r.warnings().empty());
    }
}
