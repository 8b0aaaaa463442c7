#ifndef QUIMBARA_GLQUADSINK_H
#define QUIMBARA_GLQUADSINK_H

#include <vector>

#include <SDL/SDL_opengl.h>

#include "QuadSink.h"

// Draws the map painter's quads with OpenGL 1.1 under the caller's matrices
// and colour: each layer moved by its offset and parallax with the
// modelview, quads collected into client-side vertex arrays and drawn with
// one glDrawArrays per run of one texture, compiled blocks drawn straight
// from their arrays, turned quads (tile objects, hexagonal turns, a
// caller's look on a sheet) drawn each under its own transform. The
// current colour is read once, when the sink is made, and multiplies every
// quad's; it is put back when the sink goes. A sprite batch the caller has
// open is drawn first, so that everything lands in the order it was drawn.
namespace quimbara {

class GlQuadSink : public QuadSink {
public:
    GlQuadSink();
    ~GlQuadSink() override;
    GlQuadSink(const GlQuadSink&) = delete;
    GlQuadSink& operator=(const GlQuadSink&) = delete;

    void beginLayer(double moveX, double moveY) override;
    void quad(const PaintQuad& quad) override;
    void block(const QuadBlock& block, const float colour[4]) override;
    void endLayer() override;

private:
    void texturing();
    void useColour(const float colour[4]);
    void drawCollected();
    void drawArrays(const float* positions, const float* texCoords,
                    const std::vector<QuadBlock::Run>& runs);

    GLfloat m_Base[4];    // the caller's colour
    GLfloat m_Colour[4];  // the quads' colour set last
    bool m_Moved = false;
    bool m_Texturing = false;
    QuadBlock m_Collected;
};

}  // namespace quimbara

#endif
