/*
 * Turns layers, quads and blocks into OpenGL calls in the order they come in. Quads that need no
 * transform of their own wait in m_Collected, and since neither colour nor matrix is stored with
 * them, a step that changes either first calls drawCollected. What still waits is drawn at the
 * latest when the layer ends or the sink is destroyed.
 */
#include "GlQuadSink.h"

#include <algorithm>

#include "CImage.h"

namespace quimbara {

GlQuadSink::GlQuadSink() {
    CImage::flushBatch();
    glGetFloatv(GL_CURRENT_COLOR, m_Base);
    // With the two equal at the start, a first quad of colour 1, 1, 1, 1 sends no glColor.
    std::copy(m_Base, m_Base + 4, m_Colour);
}

// Texturing is turned on when something is first drawn, and left on.
void GlQuadSink::texturing() {
    if (m_Texturing) return;
    if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
    m_Texturing = true;
}

GlQuadSink::~GlQuadSink() {
    drawCollected();
    glColor4fv(m_Base);
}

void GlQuadSink::beginLayer(double moveX, double moveY) {
    drawCollected();
    // One flag remembers one push, so each beginLayer needs its endLayer before the next.
    m_Moved = moveX != 0 || moveY != 0;
    if (m_Moved) {
        glPushMatrix();
        glTranslated(moveX, moveY, 0);
    }
}

void GlQuadSink::endLayer() {
    drawCollected();
    if (m_Moved) glPopMatrix();
    m_Moved = false;
}

// Each quad's colour is the caller's times its own, as glColor sets it.
void GlQuadSink::useColour(const float colour[4]) {
    GLfloat wanted[4];
    for (int i = 0; i < 4; ++i) wanted[i] = m_Base[i] * colour[i];
    if (std::equal(wanted, wanted + 4, m_Colour)) return;
    drawCollected();
    std::copy(wanted, wanted + 4, m_Colour);
    glColor4fv(m_Colour);
}

void GlQuadSink::quad(const PaintQuad& q) {
    useColour(q.colour);
    if (!q.placedByOrigin()) {
        appendQuad(m_Collected, q);
        return;
    }
    drawCollected();
    texturing();
    glPushMatrix();
    glTranslated(q.originX, q.originY, 0);
    // The turn is in degrees about the origin, so the corners sent below are relative to it.
    if (q.rotation != 0) glRotated(q.rotation, 0, 0, 1);
    glBindTexture(GL_TEXTURE_2D, q.texture);
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) {
        glTexCoord2f(q.u[k], q.v[k]);
        glVertex2f(q.x[k], q.y[k]);
    }
    glEnd();
    glPopMatrix();
}

void GlQuadSink::block(const QuadBlock& block, const float colour[4]) {
    useColour(colour);
    // useColour draws what waits only when the colour changes, so the order needs this call too.
    drawCollected();
    drawArrays(block.positions.data(), block.texCoords.data(), block.runs);
}

void GlQuadSink::drawCollected() {
    if (m_Collected.runs.empty()) return;
    drawArrays(m_Collected.positions.data(), m_Collected.texCoords.data(), m_Collected.runs);
    m_Collected.positions.clear();
    m_Collected.texCoords.clear();
    m_Collected.runs.clear();
}

// Only the position and texture coordinate arrays are read: any other
// array the caller enabled is off while they are drawn.
void GlQuadSink::drawArrays(const float* positions, const float* texCoords,
                            const std::vector<QuadBlock::Run>& runs) {
    texturing();
    // Saves the caller's array switches and pointers; the pop restores them, so no pointer into
    // m_Collected or a block stays set.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    for (const QuadBlock::Run& run : runs) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        // Runs count quads, OpenGL counts vertices: firstQuad 3 with 2 quads draws vertices 12 to
        // 19.
        glDrawArrays(GL_QUADS, run.firstQuad * 4, run.quads * 4);
    }
    glPopClientAttrib();
}

}  // namespace quimbara
