#ifndef QUIMBARA_CPUSINK_H
#define QUIMBARA_CPUSINK_H

#include <cstdint>
#include <string>

#include "CpuTextures.h"
#include "QuadSink.h"

// Draws the map painter's quads into memory on the CPU, with no graphics
// library, giving the very bytes tmxrender's OpenGL 1.1 picture has
// (llvmpipe's arithmetic, CpuBlend.h) for the quads it accepts: upright
// ones which show their picture one texel per pixel, as it is or flipped
// (horizontally, vertically, diagonally), in any colour within 0 to 1,
// their corners on whole pixels or at fractions OpenGL settles as the
// nearest whole ones (not within 1/64 of a half). A turned quad, one on
// half a pixel, a scaled picture, a picture that is not a PNG (see
// CpuTextures) or a quad reading outside its picture is refused: it is
// left out, and refusal() says why the first was.
//
// With no canvas the sink only checks, so that a caller learns whether a
// whole picture can be drawn exactly before drawing any of it.
namespace quimbara {

// Premultiplied RGBA8 rows from the top, showing the map pixels from
// (left, top); the caller owns the bytes.
struct CpuCanvas {
    uint8_t* rgba = nullptr;
    int width = 0, height = 0;
    int left = 0, top = 0;
};

class CpuSink : public QuadSink {
public:
    // The textures and the canvas must outlive the sink; a null canvas
    // makes a sink that only checks.
    CpuSink(const CpuTextures& textures, const CpuCanvas* canvas);

    void beginLayer(double moveX, double moveY) override;
    void quad(const PaintQuad& quad) override;
    void block(const QuadBlock& block, const float colour[4]) override;
    void endLayer() override;

    // Why the first refused quad could not be drawn exactly; empty when
    // every quad so far was accepted.
    const std::string& refusal() const { return m_Refusal; }

    // Where an accepted quad takes its texels: it covers the map pixels
    // [left, right) x [top, bottom), and pixel (x, y) shows the texel
    // (column0 + columnPerX x + columnPerY y, row0 + rowPerX x + rowPerY y).
    struct TexelWalk {
        int left, top, right, bottom;
        int column0, columnPerX, columnPerY;
        int row0, rowPerX, rowPerY;
    };

private:
    const char* place(const PaintQuad& quad, TexelWalk& walk) const;
    void useColour(const float colour[4]);
    void draw(const ImagePixels& picture, const TexelWalk& walk);

    const CpuTextures& m_Textures;
    const CpuCanvas* m_Canvas;
    double m_MoveX = 0, m_MoveY = 0;
    std::string m_Refusal;
    // The fragment bytes each texel byte becomes under the colour in use.
    float m_Colour[4] = {-1, -1, -1, -1};
    uint8_t m_Modulated[4][256] = {};
};

}  // namespace quimbara

#endif
