#ifndef QUIMBARA_GL3PROJECTION_H
#define QUIMBARA_GL3PROJECTION_H

// The matrices the gl3 face draws through (column-major, 16 floats, to clip
// space).
namespace quimbara {

// One unit per pixel of the current viewport from its top-left corner, y
// down.
void viewportProjection(float m[16]);
// `projection` times `place` (a camera's matrix, say), as OpenGL 1.1
// multiplies its matrices: in float, each sum left to right, so that what
// is drawn in map pixels lands where it lands under glLoadMatrix and
// glOrtho.
void multiplyAsOpenGl(const float projection[16], const float place[16], float out[16]);

}  // namespace quimbara

#endif
