#ifndef QUIMBARA_GL3API_H
#define QUIMBARA_GL3API_H

// The OpenGL entry points the gl3 sink calls, declared as prototypes: on
// the desktop they are linked from glvnd's libOpenGL, which dispatches them
// to whichever context is current (made by SDL2, GLX or EGL); under
// Emscripten (or with QUIMBARA_GL3_GLES2 on a desktop build) they are the
// OpenGL ES 2 / WebGL functions. Both kinds of context run the same shader
// pair; only a version prefix differs.
#if defined(__EMSCRIPTEN__) || defined(QUIMBARA_GL3_GLES2)
#include <GLES2/gl2.h>
#define QUIMBARA_GL3_HAS_VERTEX_ARRAYS 0
#define QUIMBARA_GL3_DESKTOP 0
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#define QUIMBARA_GL3_HAS_VERTEX_ARRAYS 1
#define QUIMBARA_GL3_DESKTOP 1
#endif

#endif
