#ifndef QUIMBARA_CAMERA2D_H
#define QUIMBARA_CAMERA2D_H

/// \class quimbara::Camera2D
/// A 2D camera over a window: which world point the window shows where, at
/// what zoom and turned by how much. World units are the map's pixels; the
/// window's projection is the base's (origin at the top-left corner, y down,
/// one unit per pixel), so a camera at zoom 1, rotation 0, with its target at
/// its offset draws the world as it is.
///
/// A world point p lands on the window at
///     offset + zoom * turn(rotation) * (p - target)
/// with a positive rotation turning the world clockwise on the window. Every
/// call but apply() is arithmetic, usable without an OpenGL context; setters
/// ignore values they cannot use (a zoom that is not positive, a coordinate
/// that is not a finite number, a window of no area), keeping the old one.
namespace quimbara {

class Camera2D {
public:
    /// A camera over a window of that size, looking at world (0, 0) from the
    /// window's centre, zoom 1, no rotation.
    Camera2D(int windowW, int windowH);

    /// The world point shown at the offset.
    void setTarget(float x, float y);
    /// The window pixel the target is shown at; the window's centre until set.
    void setOffset(float sx, float sy);
    /// How many window pixels a world pixel covers; ignored unless > 0.
    void setZoom(float zoom);
    /// Degrees, clockwise on the window, about the offset.
    void setRotation(float degrees);
    /// The window's new size (on a resize); an offset never set follows the
    /// window's centre.
    void setWindowSize(int w, int h);

    /// What the setters set: the target, the offset, the zoom, the rotation in degrees and the
    /// window's size.
    ///@{
    float targetX() const { return m_TargetX; }
    float targetY() const { return m_TargetY; }
    float offsetX() const { return m_OffsetX; }
    float offsetY() const { return m_OffsetY; }
    float zoom() const { return m_Zoom; }
    float rotation() const { return m_Rotation; }
    int windowWidth() const { return m_WindowW; }
    int windowHeight() const { return m_WindowH; }
    ///@}

    /// Replaces the OpenGL modelview matrix with the camera's, so that what
    /// is drawn next in world pixels lands where the camera shows it. Leaves
    /// GL_MODELVIEW as the matrix mode. Needs a current OpenGL context.
    void apply() const;
    /// The camera's modelview matrix, column by column as OpenGL takes it.
    void matrix(float m[16]) const;

    /// A window pixel's world point, and the way back.
    ///@{
    void screenToWorld(float sx, float sy, float& wx, float& wy) const;
    void worldToScreen(float wx, float wy, float& sx, float& sy) const;
    ///@}
    /// The smallest world rectangle, sides along the world's axes, holding
    /// everything the window shows (all four corners, rotation included):
    /// the view to hand TMXLoader::drawAllLayers.
    void visibleRect(float& x, float& y, float& w, float& h) const;
    /// The visible rectangle grown to whole map pixels: the view every map
    /// face (TMXLoader, SdlMapView, Gl3MapView) paints for this camera.
    void pixelView(int& x, int& y, int& w, int& h) const;
    /// Moves the target so that the visible rectangle stays inside the world
    /// rectangle (x, y, w, h); along an axis where the rectangle is smaller
    /// than the view, the view is centred on it. Call it after setTarget.
    /// Nothing for a rectangle with a side that is not a finite number > 0.
    void clampTo(float x, float y, float w, float h);

private:
    /// The world-to-window turn's cosine and sine, zoom included.
    void scaledTurn(double& c, double& s) const;
    /// The visible rectangle relative to the target.
    void viewExtent(double& left, double& top, double& right, double& bottom) const;

    int m_WindowW, m_WindowH;
    float m_TargetX = 0, m_TargetY = 0;
    float m_OffsetX, m_OffsetY;
    bool m_OffsetSet = false;
    float m_Zoom = 1, m_Rotation = 0;
};

}  // namespace quimbara

#endif
