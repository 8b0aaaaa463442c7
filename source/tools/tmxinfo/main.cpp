// tmxinfo [--project FILE] MAP OUT.json: reads a map with TMXReader and
// writes it in the map editor's JSON map format (see MapJson.h), so a map
// can be checked against the editor's own export of it. Given a .world
// file, reads it with TMXWorld and writes it as the editor writes worlds
// (see WorldJson.h). With --project, the map is read with the property
// types of an editor's project file (TMXProject.h): class values whole,
// elements' classes' members added, and enum values of int storage written
// as their names.
//
// Exit status: 0 when written, 1 when the map is refused or the JSON cannot
// be written (one line on standard error says why), 2 on a usage error.

#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "MapJson.h"
#include "TMXProject.h"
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
    std::vector<std::string> args(argv + 1, argv + argc);
    std::shared_ptr<quimbara::TMXProject> project;
    if (args.size() == 4 && args[0] == "--project") {
        project = std::make_shared<quimbara::TMXProject>();
        if (!project->load(args[1])) return fail(args[1], project->problem());
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) {
        std::cerr << "usage: tmxinfo [--project FILE] MAP|WORLD OUT.json\n";
        return Usage;
    }
    const std::string mapPath = args[0], outPath = args[1];
    if (isWorld(mapPath)) {
        quimbara::TMXWorld world;
        if (!world.load(mapPath)) return fail(mapPath, world.problem());
        if (!writeFile(outPath, worldJson(world, outPath)))
            return fail(outPath, "cannot be written");
        return 0;
    }

    TMXReader reader;
    reader.setLogging(false);
    reader.setProject(project);
    TMXMap map;
    if (!reader.read(mapPath, map)) return fail(mapPath, reader.problem());
    if (!writeFile(outPath, MapJson(map, mapPath, outPath).write()))
        return fail(outPath, "cannot be written");
    return 0;
}
