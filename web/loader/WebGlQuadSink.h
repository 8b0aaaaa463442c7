#ifndef QUIMBARA_WEBGLQUADSINK_H
#define QUIMBARA_WEBGLQUADSINK_H

#include "QuadSink.h"

// In the browser, the sink TMXLoader draws its maps with: the same calls
// as the desktop's OpenGL 1.1 sink, but the quads go to the gl3 sink
// (WebGL's own shaders, static buffers per compiled block) instead of
// through Emscripten's emulation of the fixed-function pipeline, which
// would turn every frame's vertex arrays into new buffers. The caller's
// emulated matrices and colour are read once, when the sink is made, and
// carry every quad, as they do on the desktop; what the gl3 sink changes
// of the emulation's state (blending, culling, the texture bound) is put
// back when the sink goes. A sprite batch the caller has open is drawn
// first, so that everything lands in the order it was drawn.
namespace quimbara {

class Gl3Sink;

class WebGlQuadSink : public QuadSink {
public:
    WebGlQuadSink();
    ~WebGlQuadSink() override;
    WebGlQuadSink(const WebGlQuadSink&) = delete;
    WebGlQuadSink& operator=(const WebGlQuadSink&) = delete;

    void beginLayer(double moveX, double moveY) override;
    void quad(const PaintQuad& quad) override;
    void block(const QuadBlock& block, const float colour[4]) override;
    void endLayer() override;

private:
    void withBase(const float colour[4], float out[4]) const;

    Gl3Sink& m_Sink;
    float m_Base[4];  // the caller's colour
    // The emulation's state the gl3 sink changes, as the caller left it.
    bool m_Blend = false, m_Cull = false;
    int m_BlendFactors[4] = {};
    int m_Texture = 0;
};

}  // namespace quimbara

#endif
