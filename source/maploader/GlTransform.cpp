/*
 * Combines two matrices read back from OpenGL, so a context must be current.
 */
#include "GlTransform.h"

#include <SDL/SDL_opengl.h>

namespace quimbara {

void currentTransform(double m[16]) {
    double mv[16], proj[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            // A row of proj meets a column of mv: m[12] sums proj[0, 4, 8, 12] times mv[12, 13,
            // 14, 15].
            for (int k = 0; k < 4; ++k) sum += proj[k * 4 + row] * mv[col * 4 + k];
            m[col * 4 + row] = sum;
        }
}

}  // namespace quimbara
