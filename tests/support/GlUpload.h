#ifndef TEST_GLUPLOAD_H
#define TEST_GLUPLOAD_H

#include <GL/gl.h>

#include <cstdint>
#include <vector>

// An RGBA picture as a texture of the current OpenGL context, sampled by
// nearest texel and clamped at its edges, as the base's textures are: what
// the tests that draw the same quads through OpenGL and through another
// sink give OpenGL.
GLuint uploadNearestTexture(int width, int height, const std::vector<uint8_t>& rgba);

#endif
