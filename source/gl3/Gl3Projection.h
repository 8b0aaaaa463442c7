#ifndef QUIMBARA_GL3PROJECTION_H
#define QUIMBARA_GL3PROJECTION_H

// The matrices the gl3 face draws through (column-major, 16 floats, to clip
// space).
namespace quimbara {

class Camera2D;

// One unit per pixel of the current viewport from its top-left corner, y
// down.
void viewportProjection(float m[16]);
// `projection` times `place` (a camera's matrix, say), as OpenGL 1.1
// multiplies its matrices: in float, each sum left to right, so that what
// is drawn in map pixels lands where it lands under glLoadMatrix and
// glOrtho.
void multiplyAsOpenGl(const float projection[16], const float place[16], float out[16]);

// Where a gl3 drawer's coordinates land (the shape and text drawers): moved
// by a view's corner or a camera's matrix, then projected by the current
// viewport, or by a projection of the caller's once one is set.
class Gl3Placement {
public:
    Gl3Placement();  // not moved, the viewport's projection
    void setView(int viewX, int viewY);
    void setCamera(const Camera2D& camera);
    // Null goes back to the viewport's projection.
    void setProjection(const float m[16]);
    // Projection times placement, for a shader's transform.
    void transform(float out[16]) const;

private:
    float m_Place[16];
    bool m_Projected = false;
    float m_Projection[16] = {};
};

}  // namespace quimbara

#endif
