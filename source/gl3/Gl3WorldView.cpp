// Gl3WorldView's side of the maps: a map's view is already in its own
// pixels, and a Gl3MapView puts the view's corner at the viewport's, so the
// map lands at its place without a transform of its own.
#include "Gl3WorldView.h"

namespace quimbara {

void WorldViewAdapter<Gl3MapView>::draw(Gl3MapView& view, double, double, int first, int last,
                                        int viewX, int viewY, int viewW, int viewH) {
    drawMapViewLayers(view, first, last, viewX, viewY, viewW, viewH);
}

}  // namespace quimbara
