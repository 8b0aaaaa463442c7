#ifndef TEST_IMAGEPROBE_H
#define TEST_IMAGEPROBE_H

#include <string>
#include <vector>

#include <SDL/SDL_opengl.h>

#include "CImage.h"
#include "GLContext.h"

// What the image tests look at besides pixels: the lines a load writes and
// the parameters of the texture it made.
namespace testgl {

const Rgba kRed{255, 0, 0, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kBlue{0, 0, 255, 255};
const Rgba kClear{0, 0, 0, 0};

// Loads the file into the image and returns the lines the load wrote; the
// load's result goes to *ok when it is given.
std::vector<std::string> loadLogged(CImage& img, const std::string& file, bool* ok = nullptr);

// A parameter of a texture (glGetTexParameteriv), and the internal format of
// its first level.
GLint texParam(GLuint tex, GLenum param);
GLint internalFormat(GLuint tex);

}  // namespace testgl

#endif
