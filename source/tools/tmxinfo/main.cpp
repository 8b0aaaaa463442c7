// tmxinfo MAP OUT.json: reads a map with TMXReader and writes it in the map
// editor's JSON map format (see MapJson.h), so a map can be checked against
// the editor's own export of it. Given a .world file, reads it with TMXWorld
// and writes it as the editor writes worlds (see WorldJson.h).
//
// Exit status: 0 when written, 1 when the map is refused or the JSON cannot
// be written (one line on standard error says why), 2 on a usage error.

#include <fstream>
#include <iostream>
#include <string>

#include "MapJson.h"
#include "TMXReader.h"
#include "TMXWorld.h"
#include "WorldJson.h"

namespace {

constexpr int Refused = 1;
constexpr int Usage = 2;
constexpr int Indent = 1;

int fail(const std::string& what, const std::string& why) {
    std::cerr << "tmxinfo: " << what << ": " << why << "\n";
    return Refused;
}

bool writeFile(const std::string& path, const nlohmann::json& document) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Names from the map are written as they are; bytes that are not UTF-8
    // become U+FFFD instead of stopping the output.
    out << document.dump(Indent, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    out.close();
    return static_cast<bool>(out);
}

bool isWorld(const std::string& path) {
    const std::string extension = ".world";
    return path.size() > extension.size() &&
           path.compare(path.size() - extension.size(), extension.size(), extension) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tmxinfo MAP|WORLD OUT.json\n";
        return Usage;
    }
    const std::string mapPath = argv[1], outPath = argv[2];
    if (isWorld(mapPath)) {
        quimbara::TMXWorld world;
        if (!world.load(mapPath)) return fail(mapPath, world.problem());
        if (!writeFile(outPath, worldJson(world, outPath)))
            return fail(outPath, "cannot be written");
        return 0;
    }

    TMXReader reader;
    reader.setLogging(false);
    TMXMap map;
    if (!reader.read(mapPath, map)) return fail(mapPath, reader.problem());
    if (!writeFile(outPath, MapJson(map, mapPath, outPath).write()))
        return fail(outPath, "cannot be written");
    return 0;
}
