/*
 * Draws a loaded map with an SDL renderer and leaves the map's own logic to a MapViewCore. Drawing
 * layers has two independent halves: a Painting says which layers to paint, by number or by name,
 * and paintAt or paintThrough builds a sink for a plain view or a camera and runs the Painting on
 * it. The sink is made anew for each draw, while the core and its textures stay between calls.
 * Without textures in the core, layers and the picture are not drawn, so load() comes first.
 */
#include "SdlMapView.h"

#include <climits>

#include "Camera2D.h"
#include "MapViewCore.h"
#include "SdlShapes.h"
#include "SdlSink.h"
#include "SdlTextures.h"

namespace quimbara {

struct SdlMapView::State {
    explicit State(SDL_Renderer* r) : renderer(r) {
        // Set on construction, so that the rule is in force before the first load() resolves a
        // path.
        core.setPathRule(TMXReader::PathRule::BesideNamingFile);
    }
    // Borrowed: State does not destroy it, and it has to outlive the view, whose textures and
    // sinks use it.
    SDL_Renderer* renderer;
    MapViewCore core;
};

SdlMapView::SdlMapView(SDL_Renderer* renderer) : m_State(new State(renderer)) {}

SdlMapView::~SdlMapView() = default;

bool SdlMapView::load(const std::string& path) {
    return m_State->core.load(path,
                              std::unique_ptr<MapTextures>(new SdlTextures(m_State->renderer)));
}

void SdlMapView::setProject(std::shared_ptr<const TMXProject> project) {
    m_State->core.setProject(std::move(project));
}

const std::string& SdlMapView::problem() const { return m_State->core.problem(); }

bool SdlMapView::reloadIfChanged() {
    // Reloading runs through load(), so a changed map gets a fresh SdlTextures on the same
    // renderer, just as the first load did.
    return m_State->core.reloadWatch().reloadIfChanged(
        [this](const std::string& path) { return load(path); });
}

void SdlMapView::update(int elapsedMs) { m_State->core.update(elapsedMs); }

void SdlMapView::drawAllLayers(int viewX, int viewY, int viewW, int viewH) {
    drawLayers(0, INT_MAX, viewX, viewY, viewW, viewH);
}

void SdlMapView::drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH) {
    paintAt(viewX, viewY, viewW, viewH, layers(first, last));
}

bool SdlMapView::drawLayersBetween(const std::string& first, const std::string& last, int viewX,
                                   int viewY, int viewW, int viewH) {
    LayerSpan span;
    // The result tells only whether the names gave a span. With no textures paintAt draws nothing,
    // and this still returns true.
    if (!m_State->core.findSpan(first, last, span)) return false;
    paintAt(viewX, viewY, viewW, viewH, stretch(span));
    return true;
}

void SdlMapView::drawAllLayers(const Camera2D& camera) { drawLayers(0, INT_MAX, camera); }

void SdlMapView::drawLayers(int first, int last, const Camera2D& camera) {
    paintThrough(camera, layers(first, last));
}

bool SdlMapView::drawLayersBetween(const std::string& first, const std::string& last,
                                   const Camera2D& camera) {
    LayerSpan span;
    if (!m_State->core.findSpan(first, last, span)) return false;
    paintThrough(camera, stretch(span));
    return true;
}

// The top-level layers first to last (clamped), as paint() counts them.
SdlMapView::Painting SdlMapView::layers(int first, int last) {
    // The painting holds `this`, so it must run while the view lives; the draw methods here run it
    // before they return.
    return [this, first, last](QuadSink& sink, int x, int y, int w, int h) {
        m_State->core.paint(sink, first, last, x, y, w, h);
    };
}

// A stretch of layers by name; the painting keeps its own copy.
SdlMapView::Painting SdlMapView::stretch(const LayerSpan& span) {
    return [this, span](QuadSink& sink, int x, int y, int w, int h) {
        m_State->core.paintSpan(sink, span, x, y, w, h);
    };
}

void SdlMapView::paintAt(int viewX, int viewY, int viewW, int viewH, const Painting& paint) {
    // load() gives the core an SdlTextures, which is what makes this downcast valid; passing
    // another kind of MapTextures there would break it here, in paintThrough and in drawPicture.
    const auto* textures = static_cast<const SdlTextures*>(m_State->core.textures());
    if (textures == nullptr) return;
    SdlSink sink(m_State->renderer, *textures, viewX, viewY);
    paint(sink, viewX, viewY, viewW, viewH);
}

void SdlMapView::paintThrough(const Camera2D& camera, const Painting& paint) {
    const auto* textures = static_cast<const SdlTextures*>(m_State->core.textures());
    if (textures == nullptr) return;
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
    // The camera answers twice: pixelView gives the part of the map to paint, and the matrix tells
    // the sink where that lands on the target. Both must come from the same camera state.
    camera.pixelView(viewX, viewY, viewW, viewH);
    float m[16];
    camera.matrix(m);
    // Takes the flat part of a 4 by 4 matrix stored by columns: x becomes m[0] x + m[4] y + m[12],
    // and y becomes m[1] x + m[5] y + m[13].
    SdlSink sink(m_State->renderer, *textures, TargetMap{m[0], m[4], m[1], m[5], m[12], m[13]});
    paint(sink, viewX, viewY, viewW, viewH);
}

void SdlMapView::drawObjectShapes(const std::string& group, uint32_t argb, int viewX, int viewY,
                                  int viewW, int viewH) {
    // The size only decides whether anything is drawn; the outlines are placed by the view's
    // corner alone.
    if (viewW <= 0 || viewH <= 0) return;
    SdlShapes shapes(m_State->renderer);
    shapes.setView(viewX, viewY);
    drawGroupOutlines(group, argb, shapes);
}

void SdlMapView::drawObjectShapes(const std::string& group, uint32_t argb, const Camera2D& camera) {
    SdlShapes shapes(m_State->renderer);
    shapes.setCamera(camera);
    drawGroupOutlines(group, argb, shapes);
}

void SdlMapView::drawPicture(int left, int top, int width, int height) {
    const auto* textures = static_cast<const SdlTextures*>(m_State->core.textures());
    if (textures == nullptr || width <= 0 || height <= 0) return;
    // The same corner serves as the sink's view origin and as the rectangle's corner below, so the
    // two must change together.
    SdlSink sink(m_State->renderer, *textures, left, top);
    m_State->core.paintPicture(sink,
                               PaintRect{double(left), double(top), double(width), double(height)});
}

const MapCore& SdlMapView::mapCore() const { return m_State->core.mapCore(); }

const TMXMap& SdlMapView::map() const { return m_State->core.map(); }

TMXPixelRect SdlMapView::pixelBounds() const { return m_State->core.pixelBounds(); }

void SdlMapView::setTextSetter(TextSetter* setter) { m_State->core.setTextSetter(setter); }

bool SdlMapView::setLayerVisible(const std::string& name, bool visible) {
    return m_State->core.setLayerVisible(name, visible);
}

}  // namespace quimbara
