// The camera's arithmetic: no OpenGL here (apply() lives in Camera2DGL.cpp),
// so that everything a game asks of a camera can be checked without a
// display.
#include "Camera2D.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace quimbara {

namespace {

constexpr double kPi = 3.14159265358979323846;

bool usable(float value) { return std::isfinite(value); }

// A window side that can be shown: at least one pixel.
int windowSide(int side) { return std::max(side, 1); }

}  // namespace

Camera2D::Camera2D(int windowW, int windowH)
    : m_WindowW(windowSide(windowW)),
      m_WindowH(windowSide(windowH)),
      m_OffsetX(m_WindowW / 2.0f),
      m_OffsetY(m_WindowH / 2.0f) {}

void Camera2D::setTarget(float x, float y) {
    if (!usable(x) || !usable(y)) return;
    m_TargetX = x;
    m_TargetY = y;
}

void Camera2D::setOffset(float sx, float sy) {
    if (!usable(sx) || !usable(sy)) return;
    m_OffsetX = sx;
    m_OffsetY = sy;
    m_OffsetSet = true;
}

void Camera2D::setZoom(float zoom) {
    if (usable(zoom) && zoom > 0) m_Zoom = zoom;
}

void Camera2D::setRotation(float degrees) {
    if (usable(degrees)) m_Rotation = std::fmod(degrees, 360.0f);
}

void Camera2D::setWindowSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    m_WindowW = w;
    m_WindowH = h;
    if (!m_OffsetSet) {
        m_OffsetX = w / 2.0f;
        m_OffsetY = h / 2.0f;
    }
}

void Camera2D::scaledTurn(double& c, double& s) const {
    const double radians = m_Rotation * kPi / 180.0;
    c = std::cos(radians) * m_Zoom;
    s = std::sin(radians) * m_Zoom;
}

// Translate to the offset, turn, scale, and move the target to the origin:
// the same map worldToScreen applies, as one matrix.
void Camera2D::matrix(float m[16]) const {
    double c = 0, s = 0;
    scaledTurn(c, s);
    std::fill(m, m + 16, 0.0f);
    m[0] = float(c);
    m[1] = float(s);
    m[4] = float(-s);
    m[5] = float(c);
    m[10] = 1;
    m[12] = float(m_OffsetX - (c * m_TargetX - s * m_TargetY));
    m[13] = float(m_OffsetY - (s * m_TargetX + c * m_TargetY));
    m[15] = 1;
}

void Camera2D::worldToScreen(float wx, float wy, float& sx, float& sy) const {
    double c = 0, s = 0;
    scaledTurn(c, s);
    const double dx = double(wx) - m_TargetX, dy = double(wy) - m_TargetY;
    sx = float(m_OffsetX + c * dx - s * dy);
    sy = float(m_OffsetY + s * dx + c * dy);
}

// The inverse of a turn scaled by z is the opposite turn scaled by 1 / z.
void Camera2D::screenToWorld(float sx, float sy, float& wx, float& wy) const {
    double c = 0, s = 0;
    scaledTurn(c, s);
    const double zoom2 = double(m_Zoom) * m_Zoom;
    const double dx = double(sx) - m_OffsetX, dy = double(sy) - m_OffsetY;
    wx = float(m_TargetX + (c * dx + s * dy) / zoom2);
    wy = float(m_TargetY + (-s * dx + c * dy) / zoom2);
}

void Camera2D::viewExtent(double& left, double& top, double& right, double& bottom) const {
    const float corners[4][2] = {
        {0, 0}, {float(m_WindowW), 0}, {float(m_WindowW), float(m_WindowH)}, {0, float(m_WindowH)}};
    left = top = HUGE_VAL;
    right = bottom = -HUGE_VAL;
    for (const auto& corner : corners) {
        float wx = 0, wy = 0;
        screenToWorld(corner[0], corner[1], wx, wy);
        left = std::min(left, double(wx) - m_TargetX);
        right = std::max(right, double(wx) - m_TargetX);
        top = std::min(top, double(wy) - m_TargetY);
        bottom = std::max(bottom, double(wy) - m_TargetY);
    }
}

void Camera2D::visibleRect(float& x, float& y, float& w, float& h) const {
    double left = 0, top = 0, right = 0, bottom = 0;
    viewExtent(left, top, right, bottom);
    x = float(m_TargetX + left);
    y = float(m_TargetY + top);
    w = float(right - left);
    h = float(bottom - top);
}

namespace {

// A whole number of pixels, 0 for NaN, the nearest int beyond int's range.
int toInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

void Camera2D::pixelView(int& x, int& y, int& w, int& h) const {
    float fx = 0, fy = 0, fw = 0, fh = 0;
    visibleRect(fx, fy, fw, fh);
    const double left = std::floor(fx), top = std::floor(fy);
    x = toInt(left);
    y = toInt(top);
    w = toInt(std::ceil(double(fx) + fw) - left);
    h = toInt(std::ceil(double(fy) + fh) - top);
}

namespace {

// One axis of clampTo: the target that keeps [target + low, target + high]
// inside [start, start + size], or centres it there when it is longer.
float clampAxis(double target, double low, double high, double start, double size) {
    if (high - low >= size) return float(start + size / 2 - (low + high) / 2);
    return float(std::clamp(target, start - low, start + size - high));
}

}  // namespace

void Camera2D::clampTo(float x, float y, float w, float h) {
    if (!usable(x) || !usable(y) || !usable(w) || !usable(h) || w <= 0 || h <= 0) return;
    double left = 0, top = 0, right = 0, bottom = 0;
    viewExtent(left, top, right, bottom);
    m_TargetX = clampAxis(m_TargetX, left, right, x, w);
    m_TargetY = clampAxis(m_TargetY, top, bottom, y, h);
}

}  // namespace quimbara
