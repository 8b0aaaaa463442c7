#include "ShapeGeometry.h"

#include <cmath>

namespace quimbara {

namespace {

// Sides of the polygon an ellipse is drawn as: round to the eye at the
// sizes debug shapes have.
constexpr int kEllipseSides = 48;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

ShapePoints rectCorners(float x, float y, float w, float h) {
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

ShapePoints rectBorder(float x, float y, float w, float h) {
    const float left = x + 0.5f, top = y + 0.5f, right = x + w - 0.5f, bottom = y + h - 0.5f;
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

ShapePoints ellipseCorners(float cx, float cy, float rx, float ry) {
    ShapePoints points;
    for (int i = 0; i < kEllipseSides; ++i) {
        const double angle = 2 * kPi * i / kEllipseSides;
        points.emplace_back(float(cx + rx * std::cos(angle)), float(cy + ry * std::sin(angle)));
    }
    return points;
}

}  // namespace quimbara
