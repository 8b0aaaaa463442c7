/*
 * Builds the JSON document for a loaded world in memory and leaves writing it to the caller. The
 * output path is used only to find the folder that map file names are made relative to. Places,
 * sizes, multipliers and offsets pass through one helper that picks integer or floating-point
 * form.
 */
#include "WorldJson.h"

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A whole number as an integer (the editor keeps places and sizes in
// integers), any other as it is.
json number(double value) {
    // NaN fails the equality and infinity the bound, so neither reaches the cast. Below 9.0e15,
    // under 2^53, the cast is exact: 32.0 is written as 32, while 0.5 stays 0.5.
    if (std::floor(value) == value && std::fabs(value) < 9.0e15)
        return static_cast<long long>(value);
    return value;
}

// A map's file relative to the folder of the JSON written.
std::string relativeTo(const fs::path& outDir, const std::string& path) {
    const fs::path absolute = fs::absolute(path).lexically_normal();
    // Purely textual, so neither path has to exist: /a/maps/m.tmx seen from /a/out gives
    // ../maps/m.tmx. The result is empty when no relative form exists, as between two Windows
    // drives, and the absolute path is written then.
    const fs::path relative = absolute.lexically_relative(outDir);
    return (relative.empty() ? absolute : relative).generic_string();
}

}  // namespace

json worldJson(const quimbara::TMXWorld& world, const std::string& outPath) {
    // Made absolute first, since a bare "out.json" has an empty parent path.
    const fs::path outDir = fs::absolute(outPath).lexically_normal().parent_path();
    json maps = json::array();
    for (const quimbara::WorldMap& map : world.maps()) {
        if (map.pattern >= 0) continue;
        maps.push_back({{"fileName", relativeTo(outDir, map.path)},
                        {"x", number(map.x)},
                        {"y", number(map.y)},
                        {"width", number(map.width)},
                        {"height", number(map.height)}});
    }
    json out;
    out["maps"] = std::move(maps);
    if (!world.patterns().empty()) {
        json patterns = json::array();
        for (const quimbara::WorldPattern& pattern : world.patterns()) {
            json written = {{"regexp", pattern.regexp},
                            {"multiplierX", number(pattern.multiplierX)},
                            {"multiplierY", number(pattern.multiplierY)},
                            {"offsetX", number(pattern.offsetX)},
                            {"offsetY", number(pattern.offsetY)}};
            // A size equal to the multipliers is left out; if either side differs, both keys are
            // written.
            if (pattern.mapWidth != pattern.multiplierX ||
                pattern.mapHeight != pattern.multiplierY) {
                written["mapWidth"] = number(pattern.mapWidth);
                written["mapHeight"] = number(pattern.mapHeight);
            }
            patterns.push_back(std::move(written));
        }
        out["patterns"] = std::move(patterns);
    }
    out["onlyShowAdjacentMaps"] = world.onlyShowAdjacentMaps();
    out["type"] = "world";
    return out;
}
