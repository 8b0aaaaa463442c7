#ifndef QUIMBARA_GL3TEXT_H
#define QUIMBARA_GL3TEXT_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "../text/GlyphAtlas.h"
#include "../text/TextLayout.h"

namespace quimbara {

class Camera2D;
class Font;

/// TrueType text on OpenGL 3.3 core, OpenGL ES 2 or WebGL: text laid out
/// by Quimbara::text, drawn as one textured rectangle per glyph from this
/// drawer's glyph atlas (one-channel textures, uploaded again only when the
/// atlas's version changes), in one colour 0xAARRGGBB, blended source-over.
/// Coordinates are placed as Gl3Shapes places them: pixels of the viewport
/// from its top-left corner until setView, setCamera or setProjection.
///
/// Made, used and destroyed with the same context current. A draw leaves
/// blending on and no program, vertex array, array buffer or texture bound.
class Gl3Text {
public:
    /// Compiles the shader pair; problem() says why it could not.
    Gl3Text();
    /// Deletes the program, buffers and atlas textures (same context current).
    ~Gl3Text();
    Gl3Text(const Gl3Text&) = delete;
    Gl3Text& operator=(const Gl3Text&) = delete;

    /// Whether the shader pair compiled and linked.
    bool ready() const;
    /// Why it did not.
    const std::string& problem() const;

    /// Pixel (viewX, viewY) at the top-left, unscaled.
    void setView(int viewX, int viewY);
    /// Where the camera shows each map pixel.
    void setCamera(const Camera2D& camera);
    /// A projection (column-major) to clip space in place of the
    /// viewport's; null goes back to the viewport's.
    void setProjection(const float m[16]);

    /// Draws UTF-8 text laid out with `options` (a box, kerning, alignment),
    /// the box's top-left corner at (x, y), in colour 0xAARRGGBB.
    void draw(const Font& font, float x, float y, std::string_view utf8, uint32_t argb,
              const TextOptions& options = {});

    /// The glyphs baked so far.
    const GlyphAtlas& atlas() const;
    /// How many times atlas pages were sent to OpenGL.
    uint64_t uploads() const;

private:
    void upload();

    struct State;
    std::unique_ptr<State> m_State;
};

}  // namespace quimbara

#endif
