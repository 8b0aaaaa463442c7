#ifndef MODELWALK_H
#define MODELWALK_H

#include <cstddef>

#include "TMXMap.h"

// The walk the map reader fuzzers make over a model the reader accepted:
// every layer, cell, chunk, object, property and tile, with the lookups a
// game would make. A broken promise of the model stops the run (abort, with
// the reason on standard error): a finite tile layer holds width x height
// cells, each chunk width x height, a tileset's tiles are sorted by id
// (tile() searches them by halves) and tile() finds each of them.
namespace fuzzsupport {

// What a walk saw; reading the same file again must give the same.
struct ModelSeen {
    size_t layers = 0, cells = 0, objects = 0, properties = 0, tiles = 0;
    bool operator!=(const ModelSeen& o) const {
        return layers != o.layers || cells != o.cells || objects != o.objects ||
               properties != o.properties || tiles != o.tiles;
    }
};

ModelSeen walkModel(const TMXMap& map);

}  // namespace fuzzsupport

#endif
