// SdlWorldView: each map drawn with its view's corner at the target's (a
// map's view is already in its own pixels, so the map lands at its place
// without a transform).
#include "SdlWorldView.h"

namespace quimbara {

void WorldViewAdapter<SdlMapView>::draw(SdlMapView& view, double, double, int first, int last,
                                        int viewX, int viewY, int viewW, int viewH) {
    drawMapViewLayers(view, first, last, viewX, viewY, viewW, viewH);
}

}  // namespace quimbara
