// FileStamps and ReloadWatch on real files in a temporary folder: which
// changes are seen, and when a reload is tried (once per change, not again
// after a failure until the files change again).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FileStamps.h"
#include "MapFolder.h"
#include "ReloadWatch.h"

namespace fs = std::filesystem;
using Files = std::vector<std::string>;

namespace {

// A look that found nothing puts the next one off by the watch's interval.
void waitPastLookInterval() {
    std::this_thread::sleep_for(quimbara::ReloadWatch::kCheckInterval +
                                std::chrono::milliseconds(50));
}

TEST(FileStampsTest, SeesEveryKindOfChange) {
    const struct {
        const char* what;
        void (*change)(const std::string& a, const std::string& missing);
        int changed;  // 0: none, 1: a, 2: missing
    } cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, 0},
        {"written with another size",
         [](const std::string& a, const std::string&) {
             std::ofstream(a, std::ios::trunc) << "longer text";
         },
         1},
        {"same size, later time",
         [](const std::string& a, const std::string&) { mapfolder::markChanged(a); }, 1},
        {"removed", [](const std::string& a, const std::string&) { fs::remove(a); }, 1},
        {"made where none was",
         [](const std::string&, const std::string& missing) { std::ofstream(missing) << "x"; }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mapfolder::TempFolder folder;
        const std::string a = folder.write("a.txt", "text");
        const std::string b = folder.write("b.txt", "other");
        const std::string missing = folder.path() + "/missing.txt";
        quimbara::FileStamps stamps;
        stamps.take({a, b, missing});
        c.change(a, missing);
        const Files expected = c.changed == 0   ? Files{}
                               : c.changed == 1 ? Files{a}
                                                : Files{missing};
        EXPECT_EQ(stamps.changedFiles(), expected);
        EXPECT_EQ(stamps.changed(), !expected.empty());
    }
}

// A stand-in for a face's load: it reads `files` (the map first) and
// succeeds while the map file does not say "broken", telling the watch as
// the faces do.
struct Loads {
    quimbara::ReloadWatch watch;
    Files files;
    Files calls;

    bool load(const std::string& path) {
        calls.push_back(path);
        watch.noteRead(files);
        std::ifstream in(files.front());
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        if (text == "broken") return false;
        watch.noteLoaded(path);
        return true;
    }
    bool reload() {
        return watch.reloadIfChanged([this](const std::string& path) { return load(path); });
    }
};

TEST(ReloadWatchTest, ReloadsOncePerChangeAndWaitsAfterAFailure) {
    mapfolder::TempFolder folder;
    Loads loads;
    EXPECT_FALSE(loads.reload()) << "nothing loaded yet";
    EXPECT_TRUE(loads.calls.empty());

    const std::string map = folder.write("map.tmx", "first");
    const std::string picture = folder.write("picture.png", "pixels");
    loads.files = {map, picture};
    ASSERT_TRUE(loads.load(map));
    loads.calls.clear();
    EXPECT_FALSE(loads.reload()) << "nothing changed";
    EXPECT_TRUE(loads.calls.empty());

    waitPastLookInterval();
    folder.write("picture.png", "other pixels");
    EXPECT_TRUE(loads.reload());
    EXPECT_EQ(loads.calls, (Files{map}));
    EXPECT_EQ(loads.watch.changedFiles(), (Files{picture}));
    EXPECT_FALSE(loads.reload()) << "the reload took the new stamps";
    EXPECT_EQ(loads.calls.size(), 1u);

    // A broken edit that also names a file not there yet: one attempt, then
    // none until a file of either read changes.
    waitPastLookInterval();
    const std::string tileset = folder.path() + "/new.tsx";
    folder.write("map.tmx", "broken");
    loads.files = {map, picture, tileset};
    EXPECT_FALSE(loads.reload());
    EXPECT_EQ(loads.calls.size(), 2u);
    waitPastLookInterval();
    EXPECT_FALSE(loads.reload());
    EXPECT_EQ(loads.calls.size(), 2u) << "a failed reload is not tried again unchanged";

    waitPastLookInterval();
    folder.write("new.tsx", "tileset");
    EXPECT_FALSE(loads.reload()) << "the map is still broken";
    EXPECT_EQ(loads.calls.size(), 3u);
    EXPECT_EQ(loads.watch.changedFiles(), (Files{tileset}));

    waitPastLookInterval();
    folder.write("map.tmx", "fixed at last");
    EXPECT_TRUE(loads.reload());
    EXPECT_EQ(loads.calls.size(), 4u);
}

}  // namespace
