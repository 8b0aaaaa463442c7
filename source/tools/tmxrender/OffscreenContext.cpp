#include "OffscreenContext.h"

#include <algorithm>

#include <EGL/eglext.h>
#include <GL/glext.h>

namespace {

// The largest framebuffer side used, so that a huge map is drawn in tiles of
// at most 64 MiB instead of one buffer of gigabytes.
constexpr int kLargestTile = 4096;

// Framebuffer objects are not OpenGL 1.x entry points: they are looked up
// through EGL, which hands out glvnd's dispatching stubs.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    template <typename F>
    static void find(F& call, const char* name) {
        call = reinterpret_cast<F>(eglGetProcAddress(name));
    }

    bool load() {
        find(genFramebuffers, "glGenFramebuffers");
        find(deleteFramebuffers, "glDeleteFramebuffers");
        find(bindFramebuffer, "glBindFramebuffer");
        find(genRenderbuffers, "glGenRenderbuffers");
        find(deleteRenderbuffers, "glDeleteRenderbuffers");
        find(bindRenderbuffer, "glBindRenderbuffer");
        find(renderbufferStorage, "glRenderbufferStorage");
        find(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        find(checkFramebufferStatus, "glCheckFramebufferStatus");
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
               deleteRenderbuffers && bindRenderbuffer && renderbufferStorage &&
               framebufferRenderbuffer && checkFramebufferStatus;
    }
};

FramebufferCalls& fbo() {
    static FramebufferCalls calls;
    return calls;
}

}  // namespace

OffscreenContext::~OffscreenContext() {
    if (m_Context != EGL_NO_CONTEXT) {
        if (m_Framebuffer != 0) fbo().deleteFramebuffers(1, &m_Framebuffer);
        if (m_Colour != 0) fbo().deleteRenderbuffers(1, &m_Colour);
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
    }
    if (m_Display != EGL_NO_DISPLAY) eglTerminate(m_Display);
}

bool OffscreenContext::fail(const std::string& why) {
    m_Problem = why;
    return false;
}

bool OffscreenContext::open(Profile profile) { return openDisplay() && createContext(profile); }

bool OffscreenContext::blendOntoTransparent() {
    auto blendFuncSeparate =
        reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(eglGetProcAddress("glBlendFuncSeparate"));
    if (blendFuncSeparate == nullptr) return fail("OpenGL lacks glBlendFuncSeparate");
    glEnable(GL_BLEND);
    blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

// The surfaceless platform renders with Mesa's drivers (llvmpipe when there
// is no GPU) and never talks to an X server or a Wayland compositor.
bool OffscreenContext::openDisplay() {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr ||
        std::string(clientExtensions).find("EGL_MESA_platform_surfaceless") == std::string::npos)
        return fail("EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return fail("EGL lacks eglGetPlatformDisplayEXT");
    m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr)) {
        m_Display = EGL_NO_DISPLAY;
        return fail("cannot open the surfaceless EGL display");
    }
    return true;
}

// A context created without version attributes is a legacy one, which keeps
// the fixed-function pipeline and immediate mode the base draws with; the
// core one has neither, as the gl3 sink expects of its contexts. The
// surfaceless platform's configurations are all pbuffer ones (the default
// asks for window ones); no surface is made, drawing goes to a framebuffer
// object.
bool OffscreenContext::createContext(Profile profile) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_ALPHA_SIZE,
                             8,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    if (!eglChooseConfig(m_Display, wanted, &config, 1, &found) || found == 0)
        return fail("EGL offers no RGBA8 OpenGL configuration");
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL cannot bind the desktop OpenGL API");
    const EGLint core[] = {EGL_CONTEXT_MAJOR_VERSION,
                           3,
                           EGL_CONTEXT_MINOR_VERSION,
                           3,
                           EGL_CONTEXT_OPENGL_PROFILE_MASK,
                           EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                           EGL_NONE};
    m_Context = eglCreateContext(m_Display, config, EGL_NO_CONTEXT,
                                 profile == Profile::Core33 ? core : nullptr);
    if (m_Context == EGL_NO_CONTEXT)
        return fail(profile == Profile::Core33 ? "cannot create an OpenGL 3.3 core context"
                                               : "cannot create an OpenGL context");
    if (!eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context))
        return fail("cannot make the OpenGL context current without a surface");
    return true;
}

bool OffscreenContext::createFramebuffer(int pictureWidth, int pictureHeight) {
    if (!fbo().load()) return fail("OpenGL lacks framebuffer objects");
    GLint largestBuffer = 0;
    GLint largestViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestBuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largestViewport);
    const int largest =
        std::min({kLargestTile, static_cast<int>(largestBuffer),
                  static_cast<int>(largestViewport[0]), static_cast<int>(largestViewport[1])});
    m_TileWidth = std::clamp(pictureWidth, 1, largest);
    m_TileHeight = std::clamp(pictureHeight, 1, largest);

    fbo().genRenderbuffers(1, &m_Colour);
    fbo().bindRenderbuffer(GL_RENDERBUFFER, m_Colour);
    fbo().renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, m_TileWidth, m_TileHeight);
    fbo().genFramebuffers(1, &m_Framebuffer);
    fbo().bindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    fbo().framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Colour);
    if (fbo().checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return fail("the offscreen framebuffer is incomplete");
    glViewport(0, 0, m_TileWidth, m_TileHeight);
    return true;
}

// The rows land straight in the picture, bottom row first, and are then
// put in order where they are: no copy of the whole picture is made.
void OffscreenContext::readTopRowsInto(std::vector<uint8_t>& picture, int pictureWidth, int x,
                                       int y, int w, int h) const {
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    const size_t pictureRow = static_cast<size_t>(pictureWidth) * 4;
    uint8_t* first = picture.data() + static_cast<size_t>(y) * pictureRow + size_t(x) * 4;
    glFinish();
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, pictureWidth);
    glReadPixels(0, m_TileHeight - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, first);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(first + pictureRow * size_t(top),
                         first + pictureRow * size_t(top) + rowBytes,
                         first + pictureRow * size_t(bottom));
}
