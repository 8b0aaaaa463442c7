// The camera's one OpenGL call, apart from its arithmetic (Camera2D.cpp).
#include "Camera2D.h"

#include <SDL/SDL_opengl.h>

namespace quimbara {

void Camera2D::apply() const {
    float m[16];
    matrix(m);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(m);
}

}  // namespace quimbara
