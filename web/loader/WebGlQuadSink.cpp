#include "WebGlQuadSink.h"

#include <cstdio>

#include "CImage.h"
#include "Gl3Sink.h"
#include "GlTransform.h"

namespace quimbara {

namespace {

// The fixed-function queries the emulation answers; WebGL's own headers
// do not name them.
constexpr GLenum kCurrentColour = 0x0B00;
constexpr GLenum kTexture2D = 0x0DE1;

// A page has one WebGL context, made before the first map is drawn and kept
// until the page goes: one gl3 sink serves every draw, keeping its shader
// pair and its blocks' buffers from frame to frame. If its shaders cannot
// be had, the page's console says why, once, and maps draw nothing.
Gl3Sink& pageSink() {
    static Gl3Sink sink;
    static bool told = false;
    if (!sink.ready() && !told) {
        std::fprintf(stderr, "Warning: maps cannot be drawn: %s\n", sink.problem().c_str());
        told = true;
    }
    return sink;
}

}  // namespace

WebGlQuadSink::WebGlQuadSink() : m_Sink(pageSink()) {
    CImage::flushBatch();
    glGetFloatv(kCurrentColour, m_Base);
    if (!m_Sink.ready()) return;
    m_Blend = glIsEnabled(GL_BLEND);
    m_Cull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_BLEND_SRC_RGB, &m_BlendFactors[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &m_BlendFactors[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_BlendFactors[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &m_BlendFactors[3]);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture);
    // The caller's matrices (the emulation's) take map pixels to clip space.
    double transform[16];
    currentTransform(transform);
    float projection[16];
    for (int i = 0; i < 16; ++i) projection[i] = static_cast<float>(transform[i]);
    // No texture sizes: the quads are drawn as triangles, not point sprites,
    // so the gl3 sink leaves the caller's viewport and scissor box alone.
    m_Sink.begin(projection, 0, 0, nullptr);
}

// Texturing is left on, as the desktop's sink leaves it.
WebGlQuadSink::~WebGlQuadSink() {
    if (!m_Sink.ready()) return;
    m_Sink.end();
    if (!m_Blend) glDisable(GL_BLEND);
    glBlendFuncSeparate(m_BlendFactors[0], m_BlendFactors[1], m_BlendFactors[2], m_BlendFactors[3]);
    if (m_Cull) glEnable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glEnable(kTexture2D);
}

void WebGlQuadSink::withBase(const float colour[4], float out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = m_Base[i] * colour[i];
}

// Without its shader pair (a context that cannot compile it) the gl3 sink
// draws nothing, as it would on its own.
void WebGlQuadSink::beginLayer(double moveX, double moveY) {
    if (m_Sink.ready()) m_Sink.beginLayer(moveX, moveY);
}

void WebGlQuadSink::endLayer() {
    if (m_Sink.ready()) m_Sink.endLayer();
}

void WebGlQuadSink::quad(const PaintQuad& q) {
    if (!m_Sink.ready()) return;
    PaintQuad coloured = q;
    withBase(q.colour, coloured.colour);
    m_Sink.quad(coloured);
}

void WebGlQuadSink::block(const QuadBlock& block, const float colour[4]) {
    if (!m_Sink.ready()) return;
    float coloured[4];
    withBase(colour, coloured);
    m_Sink.block(block, coloured);
}

}  // namespace quimbara
