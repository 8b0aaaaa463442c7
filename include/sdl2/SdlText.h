#ifndef QUIMBARA_SDLTEXT_H
#define QUIMBARA_SDLTEXT_H

#include <cstdint>
#include <string_view>
#include <vector>

#include "../text/GlyphAtlas.h"
#include "../text/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace quimbara {

class Font;

/// TrueType text on SDL2's renderer: text laid out by Quimbara::text,
/// each glyph copied one to one from this drawer's glyph atlas (white
/// textures whose alpha is the coverage, tinted to the colour asked for and
/// blended), the atlas uploaded again only when its version changes.
/// Coordinates are the target's pixels, moved by setView.
///
/// Made, used and destroyed with the same renderer.
class SdlText {
public:
    /// Draws with `renderer`; pixel (0, 0) at the target's top-left.
    explicit SdlText(SDL_Renderer* renderer);
    /// Destroys the atlas textures.
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    /// Pixel (viewX, viewY) at the target's top-left.
    void setView(int viewX, int viewY);

    /// Draws UTF-8 text laid out with `options` (a box, kerning, alignment),
    /// the box's top-left corner at (x, y), in colour 0xAARRGGBB.
    void draw(const Font& font, float x, float y, std::string_view utf8, uint32_t argb,
              const TextOptions& options = {});

    /// The glyphs baked so far.
    const GlyphAtlas& atlas() const { return m_Atlas; }
    /// How many times atlas pages were sent to the renderer.
    uint64_t uploads() const { return m_Uploads; }

private:
    void upload();

    SDL_Renderer* m_Renderer;
    int m_ViewX = 0, m_ViewY = 0;
    GlyphAtlas m_Atlas;
    std::vector<SDL_Texture*> m_Pages;
    std::vector<int> m_PageHeights;
    std::vector<uint32_t> m_Texels;
    uint64_t m_UploadedVersion = 0, m_Uploads = 0;
    std::vector<GlyphQuad> m_Quads;
};

}  // namespace quimbara

#endif
