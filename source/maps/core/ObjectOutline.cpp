/*
 * Turns the objects of one layer into lines to draw: objectShape works out each object's points,
 * they are narrowed to float, and the outlines are added to the caller's list, which is not
 * cleared first.
 */
#include "ObjectOutline.h"

#include "TMXCollision.h"

namespace quimbara {

namespace {

std::vector<std::pair<float, float>> toPairs(const std::vector<TMXPoint>& points) {
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve(points.size());
    for (const TMXPoint& p : points) pairs.emplace_back(float(p.x), float(p.y));
    return pairs;
}

// A point is too small to see: it is marked by a cross about it.
void appendCross(float x, float y, std::vector<ObjectOutline>& outlines) {
    outlines.push_back({{{x - kOutlinePointMark, y}, {x + kOutlinePointMark, y}}, false});
    outlines.push_back({{{x, y - kOutlinePointMark}, {x, y + kOutlinePointMark}}, false});
}

}  // namespace

void appendObjectOutlines(const TMXLayer& group, const TMXMap& map,
                          std::vector<ObjectOutline>& outlines) {
    for (const TMXObject& object : group.objects) {
        const WorldShape shape = objectShape(object, map, kOutlineEllipseSides);
        ObjectOutline outline{toPairs(shape.points), shape.closed};
        // The number of computed points decides, not the object's type. A single point adds two
        // open outlines, so the list can grow by more than one entry per object.
        if (outline.points.size() == 1)
            appendCross(outline.points.front().first, outline.points.front().second, outlines);
        else
            outlines.push_back(std::move(outline));
    }
}

}  // namespace quimbara
