#ifndef QUIMBARA_GL3SINK_H
#define QUIMBARA_GL3SINK_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Gl3Api.h"
#include "QuadSink.h"

// Draws the map painter's quads with one shader pair on OpenGL 3.3 core,
// OpenGL ES 2 or WebGL: each compiled block from a static vertex buffer of
// its own, kept while the block keeps its version; every other quad
// (turned ones transformed here) gathered into one dynamic buffer and drawn
// per run of one texture. Quads are two triangles each, through one shared
// index buffer. Blending is source-over by source alpha for colours and by
// coverage for alpha (so colours on a transparent target come out
// premultiplied by alpha).
//
// It is made, used and destroyed with one context current.
namespace quimbara {

class Gl3Sink : public QuadSink {
public:
    Gl3Sink();
    ~Gl3Sink() override;
    Gl3Sink(const Gl3Sink&) = delete;
    Gl3Sink& operator=(const Gl3Sink&) = delete;

    // Whether the shader pair compiled and linked; problem() says why not.
    bool ready() const { return m_Program != 0; }
    const std::string& problem() const { return m_Problem; }

    // Starts a frame's drawing: map pixel (x, y) at the origin of
    // `projection` (column-major, to clip space), its program, buffers and
    // blending set.
    void begin(const float projection[16], double originX, double originY);
    void end();
    // Forgets every block's buffer (a new map).
    void dropBlocks();

    void beginLayer(double moveX, double moveY) override;
    void quad(const PaintQuad& quad) override;
    void block(const QuadBlock& block, const float colour[4]) override;
    void endLayer() override;

private:
    struct BlockBuffer {
        GLuint buffer = 0;
        uint64_t version = 0;
        uint64_t lastUsed = 0;
    };

    bool build();
    bool makeIndices();
    void setTransform(double moveX, double moveY);
    void drawPending();
    void drawRuns(GLsizeiptr positionOffset, GLsizeiptr texCoordOffset, GLsizei stride,
                  const std::vector<QuadBlock::Run>& runs);
    BlockBuffer& bufferFor(const QuadBlock& block);
    void letGoOfOldBuffers();

    std::string m_Problem;
    GLuint m_Program = 0;
    GLint m_TransformAt = -1;
    GLuint m_VertexArray = 0;
    GLuint m_Indices = 0;
    GLuint m_Dynamic = 0;
    float m_Projection[16] = {};
    double m_OriginX = 0, m_OriginY = 0;
    // The dynamic quads waiting: x, y, u, v, r, g, b, a for each corner.
    std::vector<float> m_Vertices;
    std::vector<QuadBlock::Run> m_Runs;
    std::map<const QuadBlock*, BlockBuffer> m_Blocks;
    uint64_t m_Uses = 0;
};

}  // namespace quimbara

#endif
