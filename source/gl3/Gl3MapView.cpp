#include "Gl3MapView.h"

#include <algorithm>
#include <climits>

#include "Gl3Sink.h"
#include "Gl3Textures.h"
#include "MapViewCore.h"

namespace quimbara {

struct Gl3MapView::State {
    // Destroyed sink first, then the core with the map's textures, all
    // while the view's context is current.
    MapViewCore core;
    Gl3Sink sink;
    bool projected = false;
    float projection[16] = {};
    std::string problem;
};

namespace {

// One unit per viewport pixel from its top-left corner, y down.
void viewportProjection(float m[16]) {
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float w = float(std::max(viewport[2], 1)), h = float(std::max(viewport[3], 1));
    std::fill(m, m + 16, 0.0f);
    m[0] = 2 / w;
    m[5] = -2 / h;
    m[10] = 1;
    m[12] = -1;
    m[13] = 1;
    m[15] = 1;
}

}  // namespace

Gl3MapView::Gl3MapView() : m_State(new State()) {
    if (!m_State->sink.ready()) m_State->problem = m_State->sink.problem();
}

Gl3MapView::~Gl3MapView() = default;

bool Gl3MapView::load(const std::string& path) {
    if (!m_State->sink.ready()) {
        m_State->problem = m_State->sink.problem();
        return false;
    }
    const bool loaded = m_State->core.load(path, std::unique_ptr<MapTextures>(new Gl3Textures()));
    m_State->problem = m_State->core.problem();
    if (loaded) m_State->sink.dropBlocks();
    return loaded;
}

const std::string& Gl3MapView::problem() const { return m_State->problem; }

void Gl3MapView::update(int elapsedMs) { m_State->core.update(elapsedMs); }

void Gl3MapView::drawAllLayers(int viewX, int viewY, int viewW, int viewH) {
    drawLayers(0, INT_MAX, viewX, viewY, viewW, viewH);
}

void Gl3MapView::drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH) {
    if (!m_State->sink.ready() || viewW <= 0 || viewH <= 0) return;
    beginDrawing(viewX, viewY);
    m_State->core.paint(m_State->sink, first, last, viewX, viewY, viewW, viewH);
    m_State->sink.end();
}

void Gl3MapView::drawPicture(int left, int top, int width, int height) {
    if (!m_State->sink.ready() || width <= 0 || height <= 0) return;
    beginDrawing(left, top);
    m_State->core.paintPicture(m_State->sink,
                               PaintRect{double(left), double(top), double(width), double(height)});
    m_State->sink.end();
}

void Gl3MapView::beginDrawing(int originX, int originY) {
    float projection[16];
    if (m_State->projected)
        std::copy(m_State->projection, m_State->projection + 16, projection);
    else
        viewportProjection(projection);
    m_State->sink.begin(projection, originX, originY, m_State->core.textures());
}

void Gl3MapView::setProjection(const float m[16]) {
    m_State->projected = m != nullptr;
    if (m != nullptr) std::copy(m, m + 16, m_State->projection);
}

const MapCore& Gl3MapView::mapCore() const { return m_State->core.mapCore(); }

const TMXMap& Gl3MapView::map() const { return m_State->core.map(); }

TMXPixelRect Gl3MapView::pixelBounds() const { return m_State->core.pixelBounds(); }

bool Gl3MapView::setLayerVisible(const std::string& name, bool visible) {
    return m_State->core.setLayerVisible(name, visible);
}

}  // namespace quimbara
