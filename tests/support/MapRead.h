#ifndef TEST_MAPREAD_H
#define TEST_MAPREAD_H

#include <string>
#include <vector>

#include "TMXMap.h"

// A map read through TMXReader for a test: the result, the model, every
// line the read wrote (element lines and grids only when logging) and the
// reason it gave for a refusal.
struct MapRead {
    bool ok = false;
    TMXMap map;
    std::vector<std::string> lines;
    std::string problem;

    // The lines that are warnings.
    std::vector<std::string> warnings() const;
};

MapRead readMap(const std::string& path, bool logging = false);

#endif
