#ifndef QUIMBARA_OBJECTOUTLINES_H
#define QUIMBARA_OBJECTOUTLINES_H

#include <string>
#include <utility>
#include <vector>

#include "TMXMap.h"

// The debug outlines of an object group's objects, as lines in map pixels:
// what every face's drawObjectShapes draws, worked out once with no
// graphics library.
namespace quimbara {

// Points joined in order, the last back to the first when closed.
struct OutlinePath {
    std::vector<std::pair<float, float>> points;
    bool closed = false;
};

// The first object group of that name, depth first through groups; null
// when there is none.
const TMXLayer* findObjectGroup(const std::vector<TMXLayer>& layers, const std::string& name);

// Each object of the first group of that name (visible or not) where the
// editor shows it: closed outlines for rectangles, ellipses (as polygons),
// polygons, texts' and tile objects' boxes, open ones for polylines, and a
// small cross (two open lines) for a point. None for an unknown group.
std::vector<OutlinePath> objectOutlines(const TMXMap& map, const std::string& group);

}  // namespace quimbara

#endif
