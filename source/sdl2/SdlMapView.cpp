#include "SdlMapView.h"

#include <climits>

#include "MapViewCore.h"
#include "SdlSink.h"
#include "SdlTextures.h"

namespace quimbara {

struct SdlMapView::State {
    explicit State(SDL_Renderer* r) : renderer(r) {}
    SDL_Renderer* renderer;
    MapViewCore core;
};

SdlMapView::SdlMapView(SDL_Renderer* renderer) : m_State(new State(renderer)) {}

SdlMapView::~SdlMapView() = default;

bool SdlMapView::load(const std::string& path) {
    return m_State->core.load(path,
                              std::unique_ptr<MapTextures>(new SdlTextures(m_State->renderer)));
}

const std::string& SdlMapView::problem() const { return m_State->core.problem(); }

void SdlMapView::update(int elapsedMs) { m_State->core.update(elapsedMs); }

void SdlMapView::drawAllLayers(int viewX, int viewY, int viewW, int viewH) {
    drawLayers(0, INT_MAX, viewX, viewY, viewW, viewH);
}

void SdlMapView::drawLayers(int first, int last, int viewX, int viewY, int viewW, int viewH) {
    const auto* textures = static_cast<const SdlTextures*>(m_State->core.textures());
    if (textures == nullptr) return;
    SdlSink sink(m_State->renderer, *textures, viewX, viewY);
    m_State->core.paint(sink, first, last, viewX, viewY, viewW, viewH);
}

void SdlMapView::drawPicture(int left, int top, int width, int height) {
    const auto* textures = static_cast<const SdlTextures*>(m_State->core.textures());
    if (textures == nullptr || width <= 0 || height <= 0) return;
    SdlSink sink(m_State->renderer, *textures, left, top);
    m_State->core.paintPicture(sink,
                               PaintRect{double(left), double(top), double(width), double(height)});
}

const MapCore& SdlMapView::mapCore() const { return m_State->core.mapCore(); }

const TMXMap& SdlMapView::map() const { return m_State->core.map(); }

TMXPixelRect SdlMapView::pixelBounds() const { return m_State->core.pixelBounds(); }

bool SdlMapView::setLayerVisible(const std::string& name, bool visible) {
    return m_State->core.setLayerVisible(name, visible);
}

}  // namespace quimbara
