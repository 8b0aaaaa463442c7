/*
 * Runs an image load with standard output captured, and queries textures by name; both queries
 * leave the texture they ask about bound to GL_TEXTURE_2D.
 */
#include "ImageProbe.h"

#include "CaptureStdout.h"

namespace testgl {

std::vector<std::string> loadLogged(CImage& img, const std::string& file, bool* ok) {
    // Starts right before the load, so no earlier output gets into the lines.
    CaptureStdout out;
    const bool result = img.loadImage(file.c_str());
    if (ok) *ok = result;
    return splitLines(out.stop());
}

GLint texParam(GLuint tex, GLenum param) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glGetTexParameteriv(GL_TEXTURE_2D, param, &value);
    return value;
}

GLint internalFormat(GLuint tex) {
    GLint value = 0;
    glBindTexture(GL_TEXTURE_2D, tex);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
    return value;
}

}  // namespace testgl
