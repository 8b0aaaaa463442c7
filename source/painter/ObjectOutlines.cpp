/*
 * Turns the objects of a named object layer, looked up through nested layers too, into paths in
 * map pixels: a shape of one point becomes two crossing lines, any other a single path.
 */
#include "ObjectOutlines.h"

#include "TMXCollision.h"

namespace quimbara {

namespace {

// Sides of the polygon an ellipse's outline is drawn as.
constexpr int kOutlineEllipseSides = 32;
// Half the size of the cross that marks a point object, in map pixels.
constexpr float kPointMark = 3;

OutlinePath line(float x1, float y1, float x2, float y2) {
    return OutlinePath{{{x1, y1}, {x2, y2}}, false};
}

}  // namespace

// Searches depth first, so a match nested in an earlier layer wins over a later sibling of the
// same name. The result points into `layers` and holds only as long as that vector stays
// unchanged.
const TMXLayer* findObjectGroup(const std::vector<TMXLayer>& layers, const std::string& name) {
    for (const TMXLayer& layer : layers) {
        if (layer.type == TMXLayerType::Objects && layer.name == name) return &layer;
        if (const TMXLayer* found = findObjectGroup(layer.layers, name)) return found;
    }
    return nullptr;
}

std::vector<OutlinePath> objectOutlines(const TMXMap& map, const std::string& group) {
    std::vector<OutlinePath> outlines;
    const TMXLayer* layer = findObjectGroup(map.layers, group);
    if (layer == nullptr) return outlines;
    for (const TMXObject& object : layer->objects) {
        const WorldShape shape = objectShape(object, map, kOutlineEllipseSides);
        if (shape.points.size() == 1) {
            const float px = float(shape.points.front().x), py = float(shape.points.front().y);
            // A point at (10, 20) gives the open lines (7, 20) to (13, 20) and (10, 17) to (10,
            // 23).
            outlines.push_back(line(px - kPointMark, py, px + kPointMark, py));
            outlines.push_back(line(px, py - kPointMark, px, py + kPointMark));
            continue;
        }
        OutlinePath path;
        path.closed = shape.closed;
        for (const TMXPoint& p : shape.points) path.points.emplace_back(float(p.x), float(p.y));
        outlines.push_back(std::move(path));
    }
    return outlines;
}

}  // namespace quimbara
