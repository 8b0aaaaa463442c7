#ifndef QUIMBARA_GL3MAPVIEW_H
#define QUIMBARA_GL3MAPVIEW_H

#include <memory>
#include <string>

#include "MapGame.h"
#include "TMXGeometry.h"
#include "TMXMap.h"

// A map drawn with OpenGL 3.3 core, OpenGL ES 2 or WebGL: the map's
// pictures are loaded as its own textures, compiled blocks of tile layers
// are drawn from static vertex buffers and everything else from one dynamic
// buffer, all with one shader pair.
//
//     quimbara::Gl3MapView view;               // a context must be current
//     if (!view.load("levels/level.tmx")) puts(view.problem().c_str());
//     view.update(elapsedMs);
//     view.drawAllLayers(viewX, viewY, viewW, viewH);
//
// Drawing goes into the current viewport: map pixel (viewX, viewY) at its
// top-left corner, one map pixel per viewport pixel, unless a projection is
// set. Paths are resolved as TMXReader resolves them ("data/maps/" first,
// then relative to the file that names them).
//
// The view is made, used and destroyed with the same context current. A
// draw leaves its blending on (source-over: colours by source alpha, alpha
// by coverage), face culling off, and no program, vertex array or array
// buffer bound; the viewport, the scissor test and box, and the point size
// and point sprite switches are the caller's again. Drawing stays inside
// the caller's viewport and scissor box.
//
// The game's calls about the map held (layers, cells, cell shapes,
// collisions, objects, properties) are MapGame's, answered as TMXLoader
// answers them.
namespace quimbara {

class Gl3MapView : public MapGame {
public:
    // Compiles the shader pair for the current context (GLSL 3.30 core, or
    // GLSL ES 1.00 on an ES or WebGL context); problem() says why it could
    // not, and nothing is drawn then.
    Gl3MapView();
    ~Gl3MapView();
    Gl3MapView(const Gl3MapView&) = delete;
    Gl3MapView& operator=(const Gl3MapView&) = delete;

    // Reads the map and loads its pictures. False, with one line in
    // problem(), on anything refused (the file, a part of the map, a picture
    // that cannot be decoded or uploaded); the map held before stays, and
    // is drawn as before.
    bool load(const std::string& path);
    const std::string& problem() const;

    // Moves every tile animation on by that many milliseconds.
    void update(int elapsedMs);

    // Draws what a view (a rectangle of map pixels) sees of every visible
    // layer, layers shifted by their parallax for a view there.
    void drawAllLayers(int viewX, int viewY, int viewW, int viewH);
    // The same for the top-level layers `first` to `last` (a group with its
    // children; clamped; nothing when first > last), so that a game draws
    // its sprites between two calls.
    void drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH);
    // Draws every visible layer as the editor exports the map's picture
    // (no parallax; tmxrender's pictures), map pixel (left, top) at the
    // target's top-left corner; the target shows width x height of it.
    void drawPicture(int left, int top, int width, int height);

    // A projection (column-major, 16 floats) from the view's pixels (map
    // pixel (viewX, viewY) at (0, 0), y down) to clip space, used instead of
    // the viewport's own; null goes back to the viewport's.
    void setProjection(const float m[16]);

    // The map held: empty before the first load that succeeded.
    const TMXMap& map() const;
    // The picture the editor exports for the map, in map pixels.
    TMXPixelRect pixelBounds() const;
    // Shows or hides every layer of that name (at any depth); false when no
    // layer has it.
    bool setLayerVisible(const std::string& name, bool visible);

private:
    struct State;
    const MapCore& mapCore() const override;

    void beginDrawing(int originX, int originY);

    std::unique_ptr<State> m_State;
};

}  // namespace quimbara

#endif
