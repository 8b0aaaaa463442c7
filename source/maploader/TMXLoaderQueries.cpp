// TMXLoader's frame for a game: drawing through a camera and debug outlines.
// The game calls themselves are quimbara::MapGame's.
#include "TMXLoader.h"

#include "Camera2D.h"
#include "Shapes.h"

void TMXLoader::drawAllLayers(const quimbara::Camera2D& camera) {
    int x = 0, y = 0, w = 0, h = 0;
    camera.pixelView(x, y, w, h);
    drawAllLayers(x, y, w, h);
}

void TMXLoader::drawLayers(int first, int last, const quimbara::Camera2D& camera) {
    int x = 0, y = 0, w = 0, h = 0;
    camera.pixelView(x, y, w, h);
    drawLayers(first, last, x, y, w, h);
}

bool TMXLoader::drawLayersBetween(const std::string& first, const std::string& last,
                                  const quimbara::Camera2D& camera) {
    int x = 0, y = 0, w = 0, h = 0;
    camera.pixelView(x, y, w, h);
    return drawLayersBetween(first, last, x, y, w, h);
}

namespace {

// quimbara::Shapes, whose calls are static, as a drawer for drawOutlines.
struct CurrentTransformShapes {
    void outlinePolygon(const quimbara::Shapes::Points& corners, uint32_t argb) {
        quimbara::Shapes::outlinePolygon(corners, argb);
    }
    void polyline(const quimbara::Shapes::Points& points, uint32_t argb) {
        quimbara::Shapes::polyline(points, argb);
    }
};

}  // namespace

void TMXLoader::drawObjectShapes(const std::string& group, uint32_t argb) const {
    CurrentTransformShapes shapes;
    drawGroupOutlines(group, argb, shapes);
}
