// The OpenGL 1.1 face's frames of tests/backends/CameraScenes.h, for the
// faces that cannot share its process (SDL2): TMXLoader's map and object
// outlines and quimbara::Shapes' shapes, through each camera (under
// Camera2D::apply()) and in each view, drawn by Mesa in a legacy context
// (EGL, no display). Writes the frames, RGBA top row first, one after the
// other, to the file named by its argument; exits with 1 on any failure.
#include <GL/gl.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "CameraScenes.h"
#include "CaptureStdout.h"
#include "OffscreenContext.h"
#include "Shapes.h"
#include "TMXLoader.h"
#include "TempFile.h"

using namespace camerascenes;

namespace {

using Pixels = std::vector<uint8_t>;

// quimbara::Shapes' calls as members, for drawShapes.
struct Gl1Shapes {
    using Points = quimbara::Shapes::Points;
    void fillRect(float x, float y, float w, float h, uint32_t c) {
        quimbara::Shapes::fillRect(x, y, w, h, c);
    }
    void outlineRect(float x, float y, float w, float h, uint32_t c) {
        quimbara::Shapes::outlineRect(x, y, w, h, c);
    }
    void line(float a, float b, float c, float d, uint32_t k) {
        quimbara::Shapes::line(a, b, c, d, k);
    }
    void fillPolygon(const Points& p, uint32_t c) { quimbara::Shapes::fillPolygon(p, c); }
    void outlinePolygon(const Points& p, uint32_t c) { quimbara::Shapes::outlinePolygon(p, c); }
    void polyline(const Points& p, uint32_t c) { quimbara::Shapes::polyline(p, c); }
    void fillEllipse(float x, float y, float a, float b, uint32_t c) {
        quimbara::Shapes::fillEllipse(x, y, a, b, c);
    }
    void outlineEllipse(float x, float y, float a, float b, uint32_t c) {
        quimbara::Shapes::outlineEllipse(x, y, a, b, c);
    }
};

// The base's projection (one unit per pixel, y down) and an empty target;
// the modelview is the caller's to set.
void startFrame() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor4f(1, 1, 1, 1);
}

Pixels read(const OffscreenContext& context) {
    Pixels pixels(size_t(kWidth) * kHeight * 4);
    context.readTopRowsInto(pixels, kWidth, 0, 0, kWidth, kHeight);
    return pixels;
}

bool drawFrames(const OffscreenContext& context, std::vector<Pixels>& frames) {
    TMXLoader tiles, objects;
    const TempFile objectFile(kObjectMap, ".tmx");
    CaptureStdout quiet;  // the loader prints the maps' grids
    const bool loaded = tiles.loadMap(kTileMap.c_str()) && objects.loadMap(objectFile.name());
    quiet.stop();
    if (!loaded) return false;
    Gl1Shapes shapes;
    frames.resize(kFrames);
    for (size_t i = 0; i < std::size(kCameras); ++i) {
        const quimbara::Camera2D camera = cameraOf(kCameras[i]);
        startFrame();
        camera.apply();
        tiles.drawAllLayers(camera);
        frames[mapThroughCamera(i)] = read(context);
        startFrame();
        camera.apply();
        objects.drawObjectShapes(kObjectGroup, kOutline);
        frames[outlinesThroughCamera(i)] = read(context);
        startFrame();
        camera.apply();
        drawShapes(shapes);
        frames[shapesThroughCamera(i)] = read(context);
    }
    for (size_t i = 0; i < std::size(kViews); ++i) {
        startFrame();
        glTranslatef(float(-kViews[i].x), float(-kViews[i].y), 0);
        objects.drawObjectShapes(kObjectGroup, kOutline);
        frames[outlinesInView(i)] = read(context);
        startFrame();
        glTranslatef(float(-kViews[i].x), float(-kViews[i].y), 0);
        drawShapes(shapes);
        frames[shapesInView(i)] = read(context);
    }
    startFrame();
    drawLines(shapes);
    frames[kLinesFrame] = read(context);
    return glGetError() == GL_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: camera_gl1_frames OUTPUT\n");
        return 1;
    }
    OffscreenContext context;
    if (!context.open(OffscreenContext::Profile::Legacy) ||
        !context.createFramebuffer(kWidth, kHeight) || !context.blendOntoTransparent()) {
        std::fprintf(stderr, "%s\n", context.problem().c_str());
        return 1;
    }
    glEnable(GL_TEXTURE_2D);
    std::vector<Pixels> frames;
    if (!drawFrames(context, frames)) {
        std::fprintf(stderr, "the gl1 frames could not be drawn\n");
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary);
    for (const Pixels& frame : frames)
        out.write(reinterpret_cast<const char*>(frame.data()), std::streamsize(frame.size()));
    return out.good() ? 0 : 1;
}
