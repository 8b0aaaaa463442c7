// Draws a map with the installed Quimbara::gl3 into a framebuffer of an
// OpenGL 3.3 core context made with EGL's surfaceless platform (no display)
// and prints what it reads back.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#include <cstdio>

#include <quimbara/gl3/Gl3MapView.h>

namespace {

// Each step needs the one before it, and the first failure returns false. On true the context is
// current with no surface, so there is no default framebuffer to draw into until makeFramebuffer
// binds one.
bool openContext() {
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getDisplay == nullptr) return false;
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_NONE};
    EGLConfig config;
    EGLint found = 0;
    // eglChooseConfig can succeed with no match, leaving config unset, so the count is checked
    // too.
    if (!eglChooseConfig(display, wanted, &config, 1, &found) || found == 0) return false;
    // Must come before eglCreateContext: EGL's current API starts as OpenGL ES, which has no core
    // profile to ask for.
    eglBindAPI(EGL_OPENGL_API);
    const EGLint core[] = {EGL_CONTEXT_MAJOR_VERSION,
                           3,
                           EGL_CONTEXT_MINOR_VERSION,
                           3,
                           EGL_CONTEXT_OPENGL_PROFILE_MASK,
                           EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                           EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, core);
    return context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
}

// Needs the context current. The framebuffer stays bound on return, so main's clear, draw and read
// all use it.
void makeFramebuffer() {
    GLuint colour = 0, framebuffer = 0;
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 64, 64);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    // A context first made current without a surface starts with an empty viewport.
    glViewport(0, 0, 64, 64);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !openContext()) return 1;
    makeFramebuffer();
    quimbara::Gl3MapView view;
    if (!view.load(argv[1])) {
        std::printf("refused: %s\n", view.problem().c_str());
        return 1;
    }
    std::printf("gl3 layers %zu\n", view.map().layers.size());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    view.drawAllLayers(0, 0, 64, 64);
    GLubyte rgba[4] = {};
    // OpenGL counts rows from the bottom, so row 8 from the top is 64 - 1 - 8 = 55. The clear left
    // alpha 0, so any other value was drawn by the view.
    glReadPixels(8, 64 - 1 - 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::printf("gl3 pixel alpha %d\n", rgba[3]);
    return 0;
}
