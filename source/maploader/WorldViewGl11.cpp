// WorldView's OpenGL 1.1 side: a map of the world drawn by its TMXLoader,
// moved to its place with the modelview matrix.
#include "WorldView.h"

#include <SDL/SDL_opengl.h>

namespace quimbara {

bool WorldViewAdapter<TMXLoader>::load(TMXLoader& view, const std::string& path) {
    return view.loadMap(path.c_str());
}

void WorldViewAdapter<TMXLoader>::draw(TMXLoader& view, double placeX, double placeY, int first,
                                       int last, int viewX, int viewY, int viewW, int viewH) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(placeX, placeY, 0);
    if (first < 0 && last < 0)
        view.drawAllLayers(viewX, viewY, viewW, viewH);
    else
        view.drawLayers(first, last, viewX, viewY, viewW, viewH);
    glPopMatrix();
}

}  // namespace quimbara
