// TMXLoader's frame for a game: drawing through a camera and debug outlines.
// The game calls themselves are quimbara::MapGame's.
#include "TMXLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Camera2D.h"
#include "Shapes.h"

namespace {

// A view in whole pixels holding a camera's visible rectangle.
struct PixelView {
    int x = 0, y = 0, width = 0, height = 0;
};

int toInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

PixelView viewOf(const quimbara::Camera2D& camera) {
    float x = 0, y = 0, w = 0, h = 0;
    camera.visibleRect(x, y, w, h);
    const double left = std::floor(x), top = std::floor(y);
    PixelView view;
    view.x = toInt(left);
    view.y = toInt(top);
    view.width = toInt(std::ceil(double(x) + w) - left);
    view.height = toInt(std::ceil(double(y) + h) - top);
    return view;
}

}  // namespace

void TMXLoader::drawAllLayers(const quimbara::Camera2D& camera) {
    const PixelView view = viewOf(camera);
    drawAllLayers(view.x, view.y, view.width, view.height);
}

void TMXLoader::drawLayers(int first, int last, const quimbara::Camera2D& camera) {
    const PixelView view = viewOf(camera);
    drawLayers(first, last, view.x, view.y, view.width, view.height);
}

// A point's cross comes as two open lines of two points.
void TMXLoader::drawObjectShapes(const std::string& group, uint32_t argb) const {
    using quimbara::Shapes;
    std::vector<quimbara::ObjectOutline> outlines;
    objectOutlines(group, outlines);
    for (const quimbara::ObjectOutline& outline : outlines) {
        if (outline.closed)
            Shapes::outlinePolygon(outline.points, argb);
        else
            Shapes::polyline(outline.points, argb);
    }
}
