// Feeds arbitrary bytes to TMXProject::load as a project file, then reads a
// fixed map with the project it accepted and walks the model (ModelWalk.h).
// The map (written at start) uses whatever the seeds define: class
// properties of classes "A" and "Stats", enum values of "Dir" and "Level",
// and a map, layer, tileset, tile, object, Wang set and Wang colour of
// class "A". Seeds (scripts/make_fuzz_corpus.py): the project fixtures of
// tests/data/project/ and projects whose classes contain themselves, nest
// deeply or expand widely, and enums of both storages with flags.
//
// A project the loader accepts must keep its promises, or the run stops: a
// second load of the same file gives the same types, no class contains
// itself, and the map read with it holds each class property's members in
// full (at least as many as its class has).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "ModelWalk.h"
#include "TMXProject.h"
#include "TMXReader.h"
#include "TmxFiles.h"

namespace {

using quimbara::TMXProject;

const std::string& projectPath() {
    static const std::string path = fuzzsupport::scratchName("project", ".tiled-project");
    return path;
}

const std::string& mapPath() {
    static const std::string path = fuzzsupport::scratchName("classes", ".tmj");
    return path;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXProject: %s\n", what);
    std::abort();
}

bool prepareMap() {
    const std::string classA = R"("class":"A")";
    const std::string props =
        R"("properties":[{"name":"s","type":"class","propertytype":"Stats","value":{"hp":3}},)"
        R"({"name":"a","type":"class","propertytype":"A","value":{}},)"
        R"({"name":"d","type":"string","propertytype":"Dir","value":"N"},)"
        R"({"name":"l","type":"int","propertytype":"Level","value":5}])";
    const std::string map =
        R"({"type":"map","orientation":"orthogonal","width":2,"height":1,"tilewidth":8,)"
        R"("tileheight":8,"infinite":false,)" +
        classA + "," + props +
        R"(,"tilesets":[{"firstgid":1,"name":"t","tilewidth":8,"tileheight":8,)" + classA +
        R"(,"image":"tiles.bmp","imagewidth":64,"imageheight":64,)"
        R"("tiles":[{"id":0,)" +
        classA + "," + props +
        R"(}],)"
        R"("wangsets":[{"name":"w","type":"corner","tile":-1,)" +
        classA + R"(,"colors":[{"name":"c","color":"#ff0000","tile":-1,"probability":1,)" + classA +
        R"(}],"wangtiles":[{"tileid":0,"wangid":[0,1,0,1,0,1,0,1]}]}]}],)"
        R"("layers":[{"type":"tilelayer","name":"g","width":2,"height":1,"data":[1,2],)" +
        classA + "," + props +
        R"(},{"type":"objectgroup","name":"o","objects":[{"id":1,"x":0,"y":0,)" + classA + "," +
        props + "}]}]}";
    return fuzzsupport::writeFile(mapPath(), map);
}

// Each class property of a class the project has holds at least its
// class's members, all the way down.
void checkFilled(const TMXProject& project, const TMXProperties& properties) {
    for (const TMXProperty& p : properties.list) {
        if (p.type != TMXPropertyType::Class) continue;
        const quimbara::TMXClassType* type = project.findClass(p.propertyType);
        if (type != nullptr && p.members.list.size() < type->members.list.size())
            fail("a class property lacks members of its class");
        checkFilled(project, p.members);
    }
}

void checkMap(const TMXProject& project, const TMXMap& map) {
    checkFilled(project, map.properties);
    for (const TMXTileset& tileset : map.tilesets)
        for (const TMXTile& tile : tileset.tiles) checkFilled(project, tile.properties);
    for (const TMXLayer& layer : map.layers) {
        checkFilled(project, layer.properties);
        for (const TMXObject& object : layer.objects) checkFilled(project, object.properties);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::prepareTilesets() || !prepareMap()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(projectPath(), data, size)) return 0;
    auto project = std::make_shared<TMXProject>();
    if (!project->load(projectPath())) {
        if (!project->classes().empty() || !project->enums().empty())
            fail("a refused project kept types");
        return 0;
    }
    TMXProject again;
    if (!again.load(projectPath()) || again.classes().size() != project->classes().size() ||
        again.enums().size() != project->enums().size())
        fail("a second load of the same project gave other types");
    TMXReader reader;
    reader.setLogging(false);
    reader.setProject(project);
    TMXMap map;
    if (!reader.read(mapPath(), map)) fail("the fixed map was refused with a project");
    fuzzsupport::walkModel(map);
    checkMap(*project, map);
    return 0;
}
