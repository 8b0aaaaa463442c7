#ifndef QUIMBARA_GL3PROJECTION_H
#define QUIMBARA_GL3PROJECTION_H

// The matrices the gl3 face draws through (column-major, 16 floats, to clip
// space).
namespace quimbara {

// One unit per pixel of the current viewport from its top-left corner, y
// down.
void viewportProjection(float m[16]);
// `projection` times `place` (a camera's matrix, say): what is drawn in
// map pixels lands where `place` puts it, then through the projection.
// Multiplied in double, rounded once.
void composeMatrices(const float projection[16], const float place[16], float out[16]);

}  // namespace quimbara

#endif
