#ifndef TEST_CAMERASCENES_H
#define TEST_CAMERASCENES_H

// What the camera and debug-shape tests draw on every face, the same way:
// the gl1 frames (camera_gl1_frames, which links TMXLoader and SDL 1.2)
// and the SDL2 and gl3 ones (test_CameraFaces, which links SDL2) come from
// these cases in this order.
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Camera2D.h"

namespace camerascenes {

constexpr int kWidth = 160, kHeight = 100;
// Tiles of 32 x 16 and 16 x 16 in every flip, half-pixel layer offsets,
// translucency and a tint (320 x 128 map pixels).
const std::string kTileMap = TEST_DATA_DIR "/render/sprites/sprite_edges.tmx";

// A map of objects only: every kind drawObjectShapes outlines.
constexpr const char* kObjectMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="12" height="8"
     tilewidth="16" tileheight="16" infinite="0" nextlayerid="2" nextobjectid="8">
 <objectgroup id="1" name="debug">
  <object id="1" x="20" y="15" width="60" height="30"/>
  <object id="2" x="100" y="10" width="40" height="26"><ellipse/></object>
  <object id="3" x="30" y="55" width="40" height="20" rotation="30"/>
  <object id="4" x="95" y="50"><polygon points="0,0 30,5 20,30 -5,20"/></object>
  <object id="5" x="10.5" y="90.5"><polyline points="0,0 40,-12 70,3"/></object>
  <object id="6" x="140" y="80"><point/></object>
  <object id="7" x="60.25" y="80.75" width="13.5" height="9.5"/>
 </objectgroup>
</map>
)";
constexpr const char* kObjectGroup = "debug";
constexpr uint32_t kOutline = 0xE040FF80u;

struct CameraCase {
    const char* what;
    float targetX, targetY, zoom, rotation;
    // Tile edges and texel borders fall through pixel centres.
    bool ties;
};

const CameraCase kCameras[] = {
    {"zoom 1, no turn, on whole pixels", 80, 50, 1, 0, false},
    {"zoom 1, target half a pixel off", 83.25f, 41.5f, 1, 0, true},
    {"zoom 2", 60, 40, 2, 0, false},
    {"zoom 0.5", 150, 60, 0.5f, 0, true},
    {"zoom 1.5", 97.3f, 55.1f, 1.5f, 0, false},
    {"a quarter turn", 80, 50, 1, 90, false},
    {"turned 30 degrees", 90, 60, 1, 30, false},
    {"turned -17 degrees at zoom 1.75", 70, 45, 1.75f, -17, false},
    {"turned 200 degrees at zoom 0.6", 120, 70, 0.6f, 200, false},
};

inline quimbara::Camera2D cameraOf(const CameraCase& c) {
    quimbara::Camera2D camera(kWidth, kHeight);
    camera.setTarget(c.targetX, c.targetY);
    camera.setZoom(c.zoom);
    camera.setRotation(c.rotation);
    return camera;
}

struct ViewCase {
    const char* what;
    int x, y;
};

const ViewCase kViews[] = {
    {"the map's corner", 0, 0},
    {"a view beyond the map's top-left", -7, -5},
    {"a view inside the map", 13, 9},
};

// Every kind of shape in translucent and opaque colours, on whole pixels,
// on pixel centres and off both; any drawer with Shapes' calls as members.
template <class Drawer>
void drawShapes(Drawer& d) {
    d.fillRect(4, 4, 30, 20, 0xFF2060C0u);
    d.fillRect(20.5f, 14.25f, 25.5f, 17.5f, 0x80FF4000u);
    d.outlineRect(50, 4, 40, 25, 0xFFFFFFFFu);
    d.outlineRect(55.5f, 9.25f, 20.25f, 11, 0xC000FF00u);
    d.line(4.5f, 40.5f, 70.5f, 40.5f, 0xFFFF0000u);
    d.line(10, 45, 60, 75, 0xFF00FFFFu);
    d.line(75.3f, 30.2f, 68.1f, 90.7f, 0xA0FFFF00u);
    d.line(100, 95, 150, 60, 0xFFFF00FFu);
    d.fillPolygon({{100, 5}, {140, 15}, {150, 40}, {110, 35}}, 0xB08040FFu);
    d.outlinePolygon({{95, 45}, {125, 50}, {115, 80}, {90, 70}}, 0xFF80FF80u);
    d.polyline({{5, 95}, {25, 80}, {45, 97}, {65, 82}}, 0xFFFFFFFFu);
    d.fillEllipse(130, 75, 20, 12, 0x90FF8080u);
    d.outlineEllipse(40, 60, 15, 10.5f, 0xFFFFFF00u);
}

// One-pixel lines every 7.5 degrees, from ends on pixel centres, on pixel
// corners and off both, 30 pixels long: how closely a face's lines follow
// OpenGL's.
template <class Drawer>
void drawLines(Drawer& d) {
    const float starts[][2] = {{40.5f, 50.5f}, {80, 50}, {120.3f, 49.8f}};
    for (const auto& start : starts) {
        for (int step = 0; step < 48; ++step) {
            const double angle = step * 7.5 * 3.14159265358979323846 / 180;
            d.line(start[0], start[1], start[0] + float(30 * std::cos(angle)),
                   start[1] + float(30 * std::sin(angle)), 0xFFFFFFFFu);
        }
    }
}

// How many frames a face draws, in the order the functions below number them.
constexpr size_t kCameraFrames = std::size(kCameras) * 3;
constexpr size_t kViewFrames = std::size(kViews) * 2;
// The lines are the last frame, in the view at the map's corner.
constexpr size_t kLinesFrame = kCameraFrames + kViewFrames;
constexpr size_t kFrames = kLinesFrame + 1;
// The map through camera i, the object outlines through it, the shapes
// through it.
constexpr size_t mapThroughCamera(size_t i) { return i * 3; }
constexpr size_t outlinesThroughCamera(size_t i) { return i * 3 + 1; }
constexpr size_t shapesThroughCamera(size_t i) { return i * 3 + 2; }
// The object outlines and the shapes in view i.
constexpr size_t outlinesInView(size_t i) { return kCameraFrames + i * 2; }
constexpr size_t shapesInView(size_t i) { return kCameraFrames + i * 2 + 1; }

}  // namespace camerascenes

#endif
