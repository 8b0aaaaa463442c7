#ifndef TEST_GLWINDOW_H
#define TEST_GLWINDOW_H

// The one opener of an OpenGL window shared by the tests, the benchmarks and
// the fuzz targets (built as the library quimbara_gl_window). Under Xvfb the
// context is Mesa's software renderer.
namespace glwindow {

// Opens an SDL window of width x height pixels with a double-buffered
// OpenGL context holding 8 bits of alpha, once per process: later calls
// return true at once, whatever size they ask. False, with SDL's error on
// standard error, when no display is reachable.
bool open(int width, int height);

// The demo's projection over width x height: origin at the top-left corner,
// y down, one unit per pixel, the model-view matrix reset, and blending on
// as the demo sets it.
void usePixelProjection(int width, int height);

}  // namespace glwindow

#endif
