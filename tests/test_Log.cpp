// The one log channel: every line of the base reaches a game's sink with its
// level and without its line end, levels below the one set are dropped, and
// without a sink the lines go to standard output as they always have.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CImage.h"
#include "CTilesMap.h"
#include "CaptureStdout.h"
#include "GLContext.h"
#include "Log.h"
#include "TMXLoader.h"
#include "TempFile.h"

using quimbara::LogLevel;

namespace {

using Logged = std::vector<std::pair<LogLevel, std::string>>;

// Collects what the base writes while alive, at the level given; puts the
// channel back as it found it.
class Collect {
public:
    explicit Collect(LogLevel level) {
        quimbara::setLogLevel(level);
        quimbara::setLogSink(
            [this](LogLevel l, const std::string& line) { lines.emplace_back(l, line); });
    }
    ~Collect() {
        quimbara::setLogSink({});
        quimbara::setLogLevel(LogLevel::Debug);
    }
    Collect(const Collect&) = delete;
    Collect& operator=(const Collect&) = delete;
    Logged lines;
};

// A map whose load writes lines of three levels: element lines and the grid
// (Debug), the tileset's cut and the image's lines (Info), a property of the
// wrong type (Warning). The tests add an image that cannot load (Error).
const char* const kMap =
    "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><properties>"
    "<property name=\"lives\" type=\"int\" value=\"many\"/></properties>"
    "<tileset firstgid=\"1\" tilewidth=\"8\" tileheight=\"8\"><image source=\"tiles256.png\"/>"
    "</tileset><layer name=\"ground\"><data encoding=\"csv\">1,2</data></layer></map>";

}  // namespace

class LogTest : public GLTest {};

TEST_F(LogTest, EveryLineReachesTheSinkWithItsLevel) {
    const TempFile map(kMap, ".tmx");
    Collect collect(LogLevel::Debug);
    TMXLoader loader;
    ASSERT_TRUE(loader.loadMap(map.name()));
    CImage missing;
    EXPECT_FALSE(missing.loadImage("data/img/no-such-image.png"));
    const Logged expected = {
        {LogLevel::Debug, ">>>map"},
        {LogLevel::Debug, ">>>properties"},
        {LogLevel::Debug, ">>>property"},
        {LogLevel::Warning,
         "Warning: property 'lives' of type int has the value 'many'; read as a string"},
        {LogLevel::Debug, ">>>tileset"},
        {LogLevel::Debug, ">>>image"},
        {LogLevel::Info, "tileset: 16 x 16"},
        {LogLevel::Info, "spacing: 0"},
    };
    ASSERT_GE(collect.lines.size(), expected.size());
    EXPECT_EQ(Logged(collect.lines.begin(), collect.lines.begin() + 8), expected);
    // The texture cache's line (new or a hit), the image's and the sheet's.
    auto has = [&](LogLevel level, const std::string& line) {
        for (const auto& l : collect.lines)
            if (l.first == level && l.second == line) return true;
        return false;
    };
    EXPECT_TRUE(has(LogLevel::Info, "data/maps/tiles256.png has alpha"));
    EXPECT_TRUE(has(LogLevel::Info, "CMultiImage::load: total frames = 256"));
    EXPECT_TRUE(has(LogLevel::Debug, "   1   2"));
    EXPECT_TRUE(has(LogLevel::Error, "Error loading data/img/no-such-image.png"));
    for (const auto& l : collect.lines) EXPECT_EQ(l.second.find('\n'), std::string::npos);
}

TEST_F(LogTest, LinesBelowTheLevelSetAreDropped) {
    const TempFile map(kMap, ".tmx");
    struct Case {
        LogLevel level;
        size_t debug, info, warning, error;  // lines of each level kept
    };
    // The map writes Debug lines (elements, the grid), at least 3 Info lines
    // and 1 Warning; the missing image 1 Error.
    const Case cases[] = {
        {LogLevel::Info, 0, 3, 1, 1},
        {LogLevel::Warning, 0, 0, 1, 1},
        {LogLevel::Error, 0, 0, 0, 1},
        {LogLevel::Off, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        Collect collect(c.level);
        TMXLoader loader;
        ASSERT_TRUE(loader.loadMap(map.name()));
        CImage missing;
        EXPECT_FALSE(missing.loadImage("data/img/no-such-image.png"));
        size_t counts[4] = {0, 0, 0, 0};
        for (const auto& l : collect.lines) ++counts[static_cast<int>(l.first)];
        EXPECT_EQ(counts[0], c.debug);
        // New texture or not depends on earlier tests: at least the cut's lines.
        EXPECT_GE(counts[1], c.info);
        if (c.info == 0) {
            EXPECT_EQ(counts[1], 0u);
        }
        EXPECT_EQ(counts[2], c.warning);
        EXPECT_EQ(counts[3], c.error);
    }
}

TEST_F(LogTest, WithoutASinkLinesGoToStandardOutput) {
    { Collect collect(LogLevel::Debug); }  // the empty sink it leaves restores standard output
    CaptureStdout out;
    CImage missing;
    EXPECT_FALSE(missing.loadImage("data/img/no-such-image.png"));
    EXPECT_EQ(out.stop(), "Error loading data/img/no-such-image.png\n");
    quimbara::setLogLevel(LogLevel::Off);
    CaptureStdout none;
    EXPECT_FALSE(missing.loadImage("data/img/no-such-image.png"));
    EXPECT_EQ(none.stop(), "");
    quimbara::setLogLevel(LogLevel::Debug);
}

// What a failed load prints at the default settings, and the reason its
// problem() keeps. A file that cannot be opened or parsed prints nothing
// (false says it); every other refusal prints its line, and problem() is that
// line.
TEST_F(LogTest, FailedLoadsPrintTheirLinesOrNothingAndKeepTheReason) {
    const TempFile brokenXml("<map width=\"9\" height=\"9\"><layer></map>", ".tmx");
    const TempFile brokenJson("{\"width\": 9, \"height\":", ".json");
    const TempFile unknownForm(
        "<map width=\"1\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"g\">"
        "<data encoding=\"hex\">01</data></layer></map>",
        ".tmx");
    const TempFile shortText("w 3 h 2 1 2", ".txt");
    struct Case {
        std::string what;
        std::function<std::pair<bool, std::string>()> load;  // result and problem()
        std::string printed;  // the whole output at the default settings
        std::string problem;
    };
    auto tmx = [](const std::string& path) {
        return [path] {
            TMXLoader loader;
            const bool ok = loader.loadMap(path.c_str());
            return std::make_pair(ok, loader.problem());
        };
    };
    auto text = [](const std::string& path) {
        return [path] {
            CTilesMap map;
            const bool ok = map.loadMap(path.c_str());
            return std::make_pair(ok, map.problem());
        };
    };
    const std::string unknownFormLine =
        "Warning: layer 'g' uses the unknown encoding 'hex'; layer refused";
    const std::string shortTextLine =
        "Erro no mapa " + shortText.path() + ": o arquivo acaba antes do fim do mapa";
    const Case cases[] = {
        {"TMX map missing", tmx("data/maps/no-such-map.tmx"), "",
         "Error loading data/maps/no-such-map.tmx: cannot be read or is not well-formed XML"},
        {"TMX map not well-formed", tmx(brokenXml.path()), "",
         "Error loading " + brokenXml.path() + ": cannot be read or is not well-formed XML"},
        {"JSON map not well-formed", tmx(brokenJson.path()), "",
         "Error loading " + brokenJson.path() + ": cannot be read or is not well-formed JSON"},
        {"text map missing", text("data/maps/no-such-map.txt"), "",
         "Erro no mapa data/maps/no-such-map.txt: nao foi possivel abrir o arquivo"},
        {"TMX layer refused", tmx(unknownForm.path()),
         ">>>map\n>>>layer\n>>>data\n" + unknownFormLine + "\n", unknownFormLine},
        {"text map ending early", text(shortText.path()), shortTextLine + "\n", shortTextLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureStdout out;
        const std::pair<bool, std::string> result = c.load();
        EXPECT_EQ(out.stop(), c.printed);
        EXPECT_FALSE(result.first);
        EXPECT_EQ(result.second, c.problem);
    }
}

TEST_F(LogTest, ASuccessfulLoadClearsTheProblem) {
    TMXLoader loader;
    CTilesMap map;
    EXPECT_EQ(loader.problem(), "");
    EXPECT_EQ(map.problem(), "");
    CaptureStdout out;
    ASSERT_FALSE(loader.loadMap("data/maps/no-such-map.tmx"));
    ASSERT_FALSE(map.loadMap("data/maps/no-such-map.txt"));
    ASSERT_NE(loader.problem(), "");
    ASSERT_NE(map.problem(), "");
    ASSERT_TRUE(loader.loadMap("data/maps/map3x2.tmx"));
    ASSERT_TRUE(map.loadMap("data/maps/text_2x2.txt"));
    out.stop();
    EXPECT_EQ(loader.problem(), "");
    EXPECT_EQ(map.problem(), "");
}

TEST_F(LogTest, LinesWrittenTogetherArriveAsSeparateLines) {
    {
        Collect collect(LogLevel::Debug);
        quimbara::logLines(LogLevel::Debug, "   1   2\n   3   4\n");
        quimbara::logLines(LogLevel::Debug, "");
        EXPECT_EQ(collect.lines,
                  (Logged{{LogLevel::Debug, "   1   2"}, {LogLevel::Debug, "   3   4"}}));
    }
    CaptureStdout out;
    quimbara::logLines(LogLevel::Debug, "   1   2\n   3   4\n");
    quimbara::setLogLevel(LogLevel::Info);
    quimbara::logLines(LogLevel::Debug, "dropped\n");
    quimbara::setLogLevel(LogLevel::Debug);
    EXPECT_EQ(out.stop(), "   1   2\n   3   4\n");
}
