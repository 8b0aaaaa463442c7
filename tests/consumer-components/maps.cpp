// Reads a map with the installed Quimbara::maps and prints what it holds. The
// map types are named both in namespace quimbara and by their global names,
// which must be the same types for the read to compile.
#include <cstdio>

#include <quimbara/maploader/TMXReader.h>
#include <quimbara/painter/MapPainter.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    quimbara::TMXReader reader;
    reader.setLogging(false);
    TMXMap map;
    if (!reader.read(argv[1], map)) {
        std::printf("refused: %s\n", reader.problem().c_str());
        return 1;
    }
    std::printf("maps layers %zu tilesets %zu\n", map.layers.size(), map.tilesets.size());
    std::printf("maps image %dx%d\n", map.tilesets[0].image.decodedWidth,
                map.tilesets[0].image.decodedHeight);
    return 0;
}
