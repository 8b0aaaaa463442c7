/*
 * Joins a map core, which works out what to paint, to a gl3 sink that draws it in the current
 * OpenGL context. A layer draw wraps its choice of layers in a Painting function, which paintAt()
 * or paintThrough() runs between the sink's begin() and end(), placed by a view's corner or by a
 * camera's matrix. Layers, whole pictures and outlines share one projection: the caller's if set,
 * otherwise one taken from the viewport at the time of the draw.
 */
#include "Gl3MapView.h"

#include <algorithm>
#include <climits>

#include "Camera2D.h"
#include "Gl3Projection.h"
#include "Gl3Shapes.h"
#include "Gl3Sink.h"
#include "Gl3Textures.h"
#include "MapViewCore.h"

namespace quimbara {

struct Gl3MapView::State {
    // Destroyed sink first, then the core with the map's textures, all
    // while the view's context is current.
    MapViewCore core;
    Gl3Sink sink;
    // While this is false the matrix below is ignored and the viewport's projection is used.
    bool projected = false;
    float projection[16] = {};
    std::string problem;
    // The outlines' drawer, made on first use.
    std::unique_ptr<Gl3Shapes> shapes;
};

Gl3MapView::Gl3MapView() : m_State(new State()) {
    // File paths inside a map are resolved by this rule, so it is set before any load can run.
    m_State->core.setPathRule(TMXReader::PathRule::BesideNamingFile);
    // A sink that could not be set up does not throw; its reason waits in problem(), and load()
    // and the layer draws then do nothing but return.
    if (!m_State->sink.ready()) m_State->problem = m_State->sink.problem();
}

Gl3MapView::~Gl3MapView() = default;

bool Gl3MapView::setLayerVisibleAt(int index, bool visible) {
    return m_State->core.setLayerVisibleAt(index, visible);
}

void Gl3MapView::onMissingFile(TMXReader::MissingFileHook hook) {
    m_State->core.onMissingFile(std::move(hook));
}

void Gl3MapView::setProject(std::shared_ptr<const TMXProject> project) {
    m_State->core.setProject(std::move(project));
}

bool Gl3MapView::load(const std::string& path) {
    // The sink is tested before the core is touched, so a view that cannot draw creates no
    // textures.
    if (!m_State->sink.ready()) {
        m_State->problem = m_State->sink.problem();
        return false;
    }
    const bool loaded = m_State->core.load(path, std::unique_ptr<MapTextures>(new Gl3Textures()));
    // Copied after a success too, so the message of an earlier failure does not linger.
    m_State->problem = m_State->core.problem();
    // Only a successful load drops the blocks the sink holds; a failed one leaves them in place.
    if (loaded) m_State->sink.dropBlocks();
    return loaded;
}

const std::string& Gl3MapView::problem() const { return m_State->problem; }

bool Gl3MapView::reloadIfChanged() {
    // Reloading goes through this class's load() and not straight to the core's, so the sink's
    // test, the new texture set, the dropped blocks and the message apply to it as well.
    return m_State->core.reloadWatch().reloadIfChanged(
        [this](const std::string& path) { return load(path); });
}

void Gl3MapView::update(int elapsedMs) { m_State->core.update(elapsedMs); }

void Gl3MapView::drawAllLayers(int viewX, int viewY, int viewW, int viewH) {
    drawLayers(0, INT_MAX, viewX, viewY, viewW, viewH);
}

void Gl3MapView::drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH) {
    paintAt(viewX, viewY, viewW, viewH, layers(first, last));
}

bool Gl3MapView::drawLayersBetween(const std::string& first, const std::string& last, int viewX,
                                   int viewY, int viewW, int viewH) {
    LayerSpan span;
    // Names are looked up before any drawing starts, so a failed search leaves the target
    // untouched. True means that the names were found, not that something was drawn: an empty view
    // still returns early in paintAt().
    if (!m_State->core.findSpan(first, last, span)) return false;
    paintAt(viewX, viewY, viewW, viewH, stretch(span));
    return true;
}

void Gl3MapView::drawPicture(int left, int top, int width, int height) {
    if (!m_State->sink.ready() || width <= 0 || height <= 0) return;
    // The rectangle's own corner serves as the origin, so the picture starts at the corner of the
    // target wherever it lies in the map.
    beginDrawing(left, top);
    m_State->core.paintPicture(m_State->sink,
                               PaintRect{double(left), double(top), double(width), double(height)});
    m_State->sink.end();
}

void Gl3MapView::drawAllLayers(const Camera2D& camera) { drawLayers(0, INT_MAX, camera); }

void Gl3MapView::drawLayers(int first, int last, const Camera2D& camera) {
    paintThrough(camera, layers(first, last));
}

bool Gl3MapView::drawLayersBetween(const std::string& first, const std::string& last,
                                   const Camera2D& camera) {
    LayerSpan span;
    if (!m_State->core.findSpan(first, last, span)) return false;
    paintThrough(camera, stretch(span));
    return true;
}

// The top-level layers first to last (clamped), as paint() counts them.
Gl3MapView::Painting Gl3MapView::layers(int first, int last) {
    // Nothing is painted here. The function holds this view's pointer and is run within the same
    // draw call, so it must not be kept beyond the view's life.
    return [this, first, last](QuadSink& sink, int x, int y, int w, int h) {
        m_State->core.paint(sink, first, last, x, y, w, h);
    };
}

// A stretch of layers by name; the painting keeps its own copy.
Gl3MapView::Painting Gl3MapView::stretch(const LayerSpan& span) {
    return [this, span](QuadSink& sink, int x, int y, int w, int h) {
        m_State->core.paintSpan(sink, span, x, y, w, h);
    };
}

void Gl3MapView::paintAt(int viewX, int viewY, int viewW, int viewH, const Painting& paint) {
    // Leaving before begin() keeps begin() and end() paired.
    if (!m_State->sink.ready() || viewW <= 0 || viewH <= 0) return;
    beginDrawing(viewX, viewY);
    paint(m_State->sink, viewX, viewY, viewW, viewH);
    m_State->sink.end();
}

void Gl3MapView::paintThrough(const Camera2D& camera, const Painting& paint) {
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    // The whole-pixel view tells the core which area to paint; where it lands on the target comes
    // from the camera's matrix below.
    camera.pixelView(viewX, viewY, viewW, viewH);
    if (!m_State->sink.ready() || viewW <= 0 || viewH <= 0) return;
    float place[16], flat[16];
    camera.matrix(place);
    projection(flat);
    // Projection and camera matrix are handed over separately, where beginDrawing() gives a
    // whole-pixel origin in place of the matrix.
    m_State->sink.begin(flat, place, m_State->core.textures());
    paint(m_State->sink, viewX, viewY, viewW, viewH);
    m_State->sink.end();
}

Gl3Shapes& Gl3MapView::shapes() {
    // Made on demand, so a view that draws no outlines never links the second shader program. The
    // context must be current at that first call.
    if (!m_State->shapes) m_State->shapes.reset(new Gl3Shapes());
    Gl3Shapes& shapes = *m_State->shapes;
    // The drawer keeps its own copy of the projection and setProjection() does not reach it, so it
    // is passed again at each use; null returns it to the viewport's.
    shapes.setProjection(m_State->projected ? m_State->projection : nullptr);
    return shapes;
}

void Gl3MapView::drawObjectShapes(const std::string& group, uint32_t argb, int viewX, int viewY,
                                  int viewW, int viewH) {
    // The size only rules out an empty view; it is not passed on to the drawing.
    if (viewW <= 0 || viewH <= 0) return;
    Gl3Shapes& drawer = shapes();
    drawer.setView(viewX, viewY);
    drawGroupOutlines(group, argb, drawer);
}

void Gl3MapView::drawObjectShapes(const std::string& group, uint32_t argb, const Camera2D& camera) {
    Gl3Shapes& drawer = shapes();
    drawer.setCamera(camera);
    drawGroupOutlines(group, argb, drawer);
}

void Gl3MapView::projection(float m[16]) const {
    if (m_State->projected)
        std::copy(m_State->projection, m_State->projection + 16, m);
    else
        viewportProjection(m);
}

void Gl3MapView::beginDrawing(int originX, int originY) {
    float flat[16];
    projection(flat);
    m_State->sink.begin(flat, originX, originY, m_State->core.textures());
}

void Gl3MapView::setProjection(const float m[16]) {
    m_State->projected = m != nullptr;
    // The matrix is copied, so the caller's array may go away after the call.
    if (m != nullptr) std::copy(m, m + 16, m_State->projection);
}

const MapCore& Gl3MapView::mapCore() const { return m_State->core.mapCore(); }

const TMXMap& Gl3MapView::map() const { return m_State->core.map(); }

TMXPixelRect Gl3MapView::pixelBounds() const { return m_State->core.pixelBounds(); }

void Gl3MapView::setTextSetter(TextSetter* setter) { m_State->core.setTextSetter(setter); }

bool Gl3MapView::setLayerVisible(const std::string& name, bool visible) {
    return m_State->core.setLayerVisible(name, visible);
}

}  // namespace quimbara
