// Feeds arbitrary bytes to TMXReader::read as a JSON map (.tmj), then walks
// the model it filled with the lookups a game would make. The files such a
// map may name are in place, beside the map and under data/maps/: the XML
// tilesets of TmxFiles.h, and JSON ones: "tiles.tsj" (the same 64 x 64 sheet
// of 8 x 8 tiles), "self.tsj" (names itself), "things.tsj" (an image
// collection), and templates "crate.tj" (a tile, with its own tileset),
// "zone.tj" (an ellipse), "self.tj" (names itself) and "ping.tj"/"pong.tj"
// (name each other). Seeds (scripts/make_fuzz_corpus.py): the JSON fixtures
// of tests/data/json/ and layer data arrays of the shapes the reader cuts
// before parsing or leaves to the parser.
//
// A map the reader accepts must keep the model's promises (ModelWalk.h), or
// the run stops: a finite tile layer holds width x height cells, each chunk
// width x height, a tileset's tiles are sorted by id, and reading the same
// file again gives the same model. Every input is also read with the whole
// document handed to the JSON parser, its data arrays not cut: the two reads
// must agree in everything (ReadBothWays.h).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "ModelWalk.h"
#include "ReadBothWays.h"
#include "TMXReader.h"
#include "TmxFiles.h"

namespace {

const std::string& mapPath() {
    static const std::string path = fuzzsupport::scratchName("json", ".tmj");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXJsonReader: %s\n", what);
    std::abort();
}

bool prepareJsonFiles() {
    const std::string tiles =
        "{\"type\":\"tileset\",\"name\":\"tiles\",\"tilewidth\":8,\"tileheight\":8,"
        "\"image\":\"tiles.bmp\",\"imagewidth\":64,\"imageheight\":64,"
        "\"tiles\":[{\"id\":1,\"animation\":[{\"tileid\":0,\"duration\":100}]}]}";
    const std::string self = "{\"type\":\"tileset\",\"source\":\"self.tsj\"}";
    const std::string things =
        "{\"type\":\"tileset\",\"name\":\"things\",\"tilewidth\":16,\"tileheight\":16,"
        "\"columns\":0,\"tiles\":[{\"id\":0,\"image\":\"tiles.bmp\"},"
        "{\"id\":3,\"image\":\"tiles.bmp\",\"imagewidth\":8,\"imageheight\":8}]}";
    const std::string crate =
        "{\"type\":\"template\",\"tileset\":{\"firstgid\":1,\"source\":\"tiles.tsj\"},"
        "\"object\":{\"name\":\"crate\",\"gid\":2,\"width\":8,\"height\":8,"
        "\"properties\":[{\"name\":\"weight\",\"type\":\"int\",\"value\":5}]}}";
    const std::string zone =
        "{\"type\":\"template\",\"object\":{\"name\":\"zone\",\"width\":24,\"height\":12,"
        "\"ellipse\":true}}";
    auto naming = [](const char* source) {
        return std::string("{\"type\":\"template\",\"object\":{\"template\":\"") + source + "\"}}";
    };
    bool ok = true;
    for (const std::string dir : {"", "data/maps/"}) {
        ok = fuzzsupport::writeFile(dir + "tiles.tsj", tiles) && ok;
        ok = fuzzsupport::writeFile(dir + "self.tsj", self) && ok;
        ok = fuzzsupport::writeFile(dir + "things.tsj", things) && ok;
        ok = fuzzsupport::writeFile(dir + "crate.tj", crate) && ok;
        ok = fuzzsupport::writeFile(dir + "zone.tj", zone) && ok;
        ok = fuzzsupport::writeFile(dir + "self.tj", naming("self.tj")) && ok;
        ok = fuzzsupport::writeFile(dir + "ping.tj", naming("pong.tj")) && ok;
        ok = fuzzsupport::writeFile(dir + "pong.tj", naming("ping.tj")) && ok;
    }
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::prepareTilesets() || !prepareJsonFiles()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(mapPath(), data, size)) return 0;
    fuzzsupport::checkArraysAsideReadAsWhole(mapPath());
    TMXReader reader;
    TMXMap map;
    if (!reader.read(mapPath(), map)) return 0;
    const fuzzsupport::ModelSeen first = fuzzsupport::walkModel(map);
    // A second read into the used map (emptied first) gives the same model.
    reader.setLogging(false);
    if (!reader.read(mapPath(), map) || fuzzsupport::walkModel(map) != first)
        fail("a second read of the same file gave another model");
    return 0;
}
