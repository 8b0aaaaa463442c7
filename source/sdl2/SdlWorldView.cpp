// SdlWorldView: the renderer lent to the maps it loads, and each map drawn
// with its view's corner at the target's (a map's view is already in its
// own pixels, so the map lands at its place without a transform).
#include "SdlWorldView.h"

namespace quimbara {

namespace {

// The renderer of the SdlWorldView inside one of its calls on this thread.
thread_local SDL_Renderer* t_Renderer = nullptr;

// Lends a renderer for one call, giving back the one lent before (a world
// view drawn from inside another's call).
class LentRenderer {
public:
    explicit LentRenderer(SDL_Renderer* renderer) : m_Previous(t_Renderer) {
        t_Renderer = renderer;
    }
    ~LentRenderer() { t_Renderer = m_Previous; }
    LentRenderer(const LentRenderer&) = delete;
    LentRenderer& operator=(const LentRenderer&) = delete;

private:
    SDL_Renderer* m_Previous;
};

}  // namespace

SdlWorldMap::SdlWorldMap() : SdlMapView(t_Renderer) {}

void WorldViewAdapter<SdlWorldMap>::draw(SdlWorldMap& view, double, double, int first, int last,
                                         int viewX, int viewY, int viewW, int viewH) {
    if (first < 0 && last < 0)
        view.drawAllLayers(viewX, viewY, viewW, viewH);
    else
        view.drawLayers(first, last, viewX, viewY, viewW, viewH);
}

void SdlWorldView::follow(double viewX, double viewY, double viewW, double viewH) {
    const LentRenderer lent(m_Renderer);
    Base::follow(viewX, viewY, viewW, viewH);
}

void SdlWorldView::drawAllLayers(double viewX, double viewY, double viewW, double viewH) {
    drawLayers(-1, -1, viewX, viewY, viewW, viewH);
}

void SdlWorldView::drawLayers(int first, int last, double viewX, double viewY, double viewW,
                              double viewH) {
    const LentRenderer lent(m_Renderer);
    Base::drawLayers(first, last, viewX, viewY, viewW, viewH);
}

}  // namespace quimbara
