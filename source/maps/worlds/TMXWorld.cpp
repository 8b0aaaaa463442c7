// Reading the map editor's .world files: listed maps and patterns matched
// against the files of the world's folder. JSON is parsed by simdjson, as
// the JSON maps are; patterns are matched by RE2, whose time is linear in
// the file name's length for any pattern a file may hold.
#include "TMXWorld.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>

#include <re2/re2.h>
#include <simdjson.h>

#include "Log.h"

namespace fs = std::filesystem;

namespace quimbara {

namespace {

using JsonObject = simdjson::dom::object;
using JsonValue = simdjson::dom::element;

// Largest .world file read: a world of kMaxMaps listed maps fits well.
constexpr std::uintmax_t kMaxWorldBytes = 64u << 20;
// Memory RE2 may spend on one pattern's program and matching automata: it
// bounds the program's size, and so the steps per byte of a file name, for
// patterns of any length. A pattern that needs more is refused; the
// editor's patterns are tens of characters.
constexpr int64_t kMaxPatternMemory = 1 << 20;
// Characters of a pattern quoted in a warning.
constexpr size_t kQuotedPatternLength = 80;

void warn(const std::string& text) { log(LogLevel::Warning, "Warning: " + text); }

double number(const JsonObject& o, const char* key, double fallback) {
    double value = 0;
    JsonValue found;
    if (o.at_key(key).get(found) != simdjson::SUCCESS) return fallback;
    if (found.get_double().get(value) == simdjson::SUCCESS) return value;
    int64_t whole = 0;
    if (found.get_int64().get(whole) == simdjson::SUCCESS) return static_cast<double>(whole);
    uint64_t big = 0;
    if (found.get_uint64().get(big) == simdjson::SUCCESS) return static_cast<double>(big);
    return std::nan("");
}

std::string text(const JsonObject& o, const char* key) {
    std::string_view value;
    if (o.at_key(key).get_string().get(value) != simdjson::SUCCESS) return "";
    return std::string(value);
}

bool within(double value) {
    return std::isfinite(value) && std::fabs(value) <= TMXWorld::kMaxCoordinate;
}

// Whether a map's rectangle can be used: finite numbers within the editor's
// range, sides above 0.
bool usable(const WorldMap& map) {
    return within(map.x) && within(map.y) && within(map.width) && within(map.height) &&
           map.width > 0 && map.height > 0;
}

// A pattern as a warning quotes it: long ones cut short.
std::string quoted(const std::string& pattern) {
    if (pattern.size() <= kQuotedPatternLength) return "'" + pattern + "'";
    return "'" + pattern.substr(0, kQuotedPatternLength) + "...' (" +
           std::to_string(pattern.size()) + " characters)";
}

// The pattern compiled for matching, or null after a warning naming it.
// RE2 refuses what it cannot match in time linear in the text
// (back-references, look-around) and what outgrows kMaxPatternMemory.
std::unique_ptr<re2::RE2> compiled(const std::string& pattern) {
    if (pattern.empty()) {
        warn("world pattern '' is empty; left out");
        return nullptr;
    }
    re2::RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kMaxPatternMemory);
    std::unique_ptr<re2::RE2> expression(new re2::RE2(pattern, options));
    if (!expression->ok()) {
        warn("world pattern " + quoted(pattern) + " cannot be used (" + expression->error() +
             "); left out");
        return nullptr;
    }
    return expression;
}

// The number a pattern captured, as a whole number.
bool capturedNumber(const std::string& captured, double& value) {
    long long n = 0;
    const char* end = captured.data() + captured.size();
    const auto read = std::from_chars(captured.data(), end, n);
    if (captured.empty() || read.ec != std::errc() || read.ptr != end) return false;
    value = static_cast<double>(n);
    return true;
}

// The file names of a folder, sorted, at most kMaxFolderEntries looked at.
std::vector<std::string> folderFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, error), end;
    size_t looked = 0;
    for (; !error && it != end; it.increment(error)) {
        if (++looked > TMXWorld::kMaxFolderEntries) {
            warn("world folder " + folder.string() + " holds more than " +
                 std::to_string(TMXWorld::kMaxFolderEntries) + " entries; the rest not matched");
            break;
        }
        std::error_code kind;
        if (it->is_regular_file(kind)) names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class WorldReading {
public:
    WorldReading(const std::string& path, std::vector<WorldMap>& maps)
        : m_Folder(fs::path(path).parent_path()), m_Maps(maps) {
        std::error_code error;
        m_Self = fs::weakly_canonical(path, error).string();
    }

    void readMaps(const JsonObject& root) {
        simdjson::dom::array entries;
        if (root.at_key("maps").get_array().get(entries) != simdjson::SUCCESS) return;
        for (JsonValue entry : entries) {
            JsonObject o;
            if (entry.get_object().get(o) != simdjson::SUCCESS) {
                warn("world map entry is not an object; left out");
                continue;
            }
            WorldMap map;
            map.fileName = text(o, "fileName");
            map.x = number(o, "x", 0), map.y = number(o, "y", 0);
            map.width = number(o, "width", 0), map.height = number(o, "height", 0);
            add(std::move(map));
        }
    }

    void readPatterns(const JsonObject& root, std::vector<WorldPattern>& patterns) {
        simdjson::dom::array entries;
        if (root.at_key("patterns").get_array().get(entries) != simdjson::SUCCESS) return;
        std::vector<std::string> files;
        bool listed = false;
        for (JsonValue entry : entries) {
            JsonObject o;
            if (entry.get_object().get(o) != simdjson::SUCCESS) continue;
            WorldPattern pattern;
            pattern.regexp = text(o, "regexp");
            pattern.multiplierX = number(o, "multiplierX", 1);
            pattern.multiplierY = number(o, "multiplierY", 1);
            pattern.offsetX = number(o, "offsetX", 0);
            pattern.offsetY = number(o, "offsetY", 0);
            pattern.mapWidth = number(o, "mapWidth", pattern.multiplierX);
            pattern.mapHeight = number(o, "mapHeight", pattern.multiplierY);
            patterns.push_back(pattern);
            if (!listed) files = folderFiles(m_Folder), listed = true;
            match(pattern, static_cast<int>(patterns.size()) - 1, files);
        }
    }

private:
    void match(const WorldPattern& pattern, int index, const std::vector<std::string>& files) {
        const std::unique_ptr<re2::RE2> expression = compiled(pattern.regexp);
        // The first two groups give a map's column and row: a pattern with
        // fewer places no map.
        if (!expression || expression->NumberOfCapturingGroups() < 2) return;
        re2::StringPiece found[3];  // the whole match, then the two groups
        for (const std::string& file : files) {
            if (m_Full) return;
            double col = 0, row = 0;
            if (!expression->Match(file, 0, file.size(), re2::RE2::UNANCHORED, found, 3) ||
                !capturedNumber(std::string(found[1]), col) ||
                !capturedNumber(std::string(found[2]), row))
                continue;
            WorldMap map;
            map.fileName = file;
            map.x = col * pattern.multiplierX + pattern.offsetX;
            map.y = row * pattern.multiplierY + pattern.offsetY;
            map.width = pattern.mapWidth, map.height = pattern.mapHeight;
            map.pattern = index;
            add(std::move(map));
        }
    }

    // Adds a map unless it is unusable or already there; a listed map that
    // is left out is warned of, a pattern's match quietly.
    void add(WorldMap map) {
        const bool listed = map.pattern < 0;
        if (m_Maps.size() >= TMXWorld::kMaxMaps) {
            if (!m_Full)
                warn("world holds more than " + std::to_string(TMXWorld::kMaxMaps) +
                     " maps; the rest left out");
            m_Full = true;
            return;
        }
        std::error_code error;
        map.path = (m_Folder / map.fileName).lexically_normal().string();
        const std::string identity = fs::weakly_canonical(map.path, error).string();
        std::string why;
        if (map.fileName.empty())
            why = "names no file";
        else if (!usable(map))
            why =
                "has a place or size that is not a finite number within the world's range "
                "or a side not above 0";
        else if (identity == m_Self)
            why = "is the world file itself";
        else if (!m_Seen.insert(identity).second)
            why = "is named twice";
        if (why.empty()) {
            m_Maps.push_back(std::move(map));
            return;
        }
        if (listed) warn("world map '" + map.fileName.substr(0, 200) + "' " + why + "; left out");
    }

    fs::path m_Folder;
    std::string m_Self;
    std::vector<WorldMap>& m_Maps;
    std::set<std::string> m_Seen;
    bool m_Full = false;
};

}  // namespace

bool TMXWorld::fail(const std::string& why) {
    m_Problem = why;
    log(LogLevel::Error, "Error loading world " + m_Path + ": " + why);
    return false;
}

bool TMXWorld::load(const std::string& path) {
    m_Maps.clear();
    m_Patterns.clear();
    m_OnlyAdjacent = false;
    m_Path = path;
    m_Problem.clear();
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return fail("the file cannot be read");
    if (size > kMaxWorldBytes) return fail("the file is larger than a world may be");
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return fail("the file cannot be read");
    simdjson::dom::parser parser;
    JsonValue root;
    if (parser.parse(simdjson::padded_string(bytes)).get(root) != simdjson::SUCCESS)
        return fail("the file is not JSON");
    JsonObject world;
    if (root.get_object().get(world) != simdjson::SUCCESS) return fail("the file holds no world");
    std::string_view type;
    if (world.at_key("type").get_string().get(type) == simdjson::SUCCESS && type != "world")
        return fail("the file holds a " + std::string(type).substr(0, 40) + ", not a world");
    bool adjacent = false;
    if (world.at_key("onlyShowAdjacentMaps").get_bool().get(adjacent) == simdjson::SUCCESS)
        m_OnlyAdjacent = adjacent;
    WorldReading reading(path, m_Maps);
    reading.readMaps(world);
    reading.readPatterns(world, m_Patterns);
    return true;
}

void TMXWorld::mapsIn(double x, double y, double w, double h,
                      std::vector<const WorldMap*>& found) const {
    if (!std::isfinite(x) || !std::isfinite(y) || !(w > 0) || !(h > 0) || !std::isfinite(w) ||
        !std::isfinite(h))
        return;
    for (const WorldMap& map : m_Maps)
        if (map.x < x + w && x < map.x + map.width && map.y < y + h && y < map.y + map.height)
            found.push_back(&map);
}

void TMXWorld::bounds(double& x, double& y, double& w, double& h) const {
    x = y = w = h = 0;
    if (m_Maps.empty()) return;
    double x0 = m_Maps[0].x, y0 = m_Maps[0].y;
    double x1 = x0 + m_Maps[0].width, y1 = y0 + m_Maps[0].height;
    for (const WorldMap& map : m_Maps) {
        x0 = std::min(x0, map.x), y0 = std::min(y0, map.y);
        x1 = std::max(x1, map.x + map.width), y1 = std::max(y1, map.y + map.height);
    }
    x = x0, y = y0, w = x1 - x0, h = y1 - y0;
}

}  // namespace quimbara
