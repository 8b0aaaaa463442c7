// Feeds arbitrary bytes to TMXReader::read as a TMX file, then walks the
// model it filled: every layer, cell, chunk, object, property and tile, with
// the lookups a game would make. The files such a map may name are in
// place: the tile set image and external tilesets of TmxFiles.h, and here
// templates (a tile one with its own tileset, a shape one, one naming
// itself, two naming each other) and image collections "things.tsx" (good)
// and "gone.tsx" (one image missing), each beside the map and under data/maps/.
//
// A map the reader accepts must keep the model's promises (ModelWalk.h), or
// the run stops: a finite tile layer holds width x height cells, each chunk
// width x height, a tileset's tiles are sorted by id (tile() searches them
// by halves), and reading the same file again gives the same model. Every
// input is also read with the whole document handed to the XML parser: the
// two reads must agree in everything (ReadBothWays.h).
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
    static const std::string path = fuzzsupport::scratchName("model", ".tmx");
    return path;
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_TMXReader: %s\n", what);
    std::abort();
}

bool prepareSideFiles() {
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::string crate =
        header +
        "<template>\n <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
        " <object name=\"crate\" type=\"Prop\" gid=\"2\" width=\"8\" height=\"8\">\n"
        "  <properties><property name=\"weight\" type=\"int\" value=\"5\"/></properties>\n"
        " </object>\n</template>\n";
    const std::string zone = header +
                             "<template>\n <object name=\"zone\" width=\"24\" height=\"12\">"
                             "<ellipse/></object>\n</template>\n";
    auto naming = [&](const char* source) {
        return header + "<template>\n <object template=\"" + source + "\"/>\n</template>\n";
    };
    auto collection = [&](const char* secondImage) {
        return header +
               "<tileset name=\"things\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"2\" "
               "columns=\"0\">\n"
               " <tile id=\"0\"><image width=\"64\" height=\"64\" source=\"tiles.bmp\"/>"
               "</tile>\n <tile id=\"3\"><image width=\"8\" height=\"8\" source=\"" +
               secondImage + "\"/></tile>\n</tileset>\n";
    };
    bool ok = true;
    for (const char* dir : {"", "data/maps/"}) {
        const std::string d = dir;
        ok = fuzzsupport::writeFile(d + "crate.tx", crate) && ok;
        ok = fuzzsupport::writeFile(d + "zone.tx", zone) && ok;
        ok = fuzzsupport::writeFile(d + "self.tx", naming("self.tx")) && ok;
        ok = fuzzsupport::writeFile(d + "ping.tx", naming("pong.tx")) && ok;
        ok = fuzzsupport::writeFile(d + "pong.tx", naming("ping.tx")) && ok;
        ok = fuzzsupport::writeFile(d + "things.tsx", collection("tiles.bmp")) && ok;
        ok = fuzzsupport::writeFile(d + "gone.tsx", collection("missing.png")) && ok;
    }
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!fuzzsupport::prepareTilesets() || !prepareSideFiles()) std::exit(1);
    fuzzsupport::silenceStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!fuzzsupport::writeFile(mapPath(), data, size)) return 0;
    fuzzsupport::checkTextsAsideReadAsWhole(mapPath());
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
