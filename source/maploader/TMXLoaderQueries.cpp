// TMXLoader's frame for a game: drawing through a camera and cell shapes
// for every orientation. The geometry is TMXGeometry's; this file only
// picks what to ask.
#include "TMXLoader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Camera2D.h"
#include "TMXGeometry.h"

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

std::vector<std::pair<float, float>> toPairs(const std::vector<TMXPoint>& points) {
    std::vector<std::pair<float, float>> pairs;
    pairs.reserve(points.size());
    for (const TMXPoint& p : points) pairs.emplace_back(float(p.x), float(p.y));
    return pairs;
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

void TMXLoader::getCellCenter(int col, int row, float& x, float& y) const {
    double cx = 0, cy = 0;
    TMXGeometry(m_State->map).cellCenter(col, row, cx, cy);
    x = float(cx);
    y = float(cy);
}

void TMXLoader::getCellOutline(int col, int row,
                               std::vector<std::pair<float, float>>& corners) const {
    std::vector<TMXPoint> points;
    TMXGeometry(m_State->map).cellOutline(col, row, points);
    corners = toPairs(points);
}
