/*
 * Draws text as glyph quads copied from SDL textures that mirror the pages of a glyph atlas.
 * draw() lays the text out, has the atlas turn it into quads, lets upload() bring the textures up
 * to date and then copies the quads one by one. m_Pages and m_PageHeights run in step, both
 * indexed by atlas page.
 */
#include "SdlText.h"

#include <SDL.h>

#include "text/FontLibrary.h"

namespace quimbara {

namespace {

// White with the coverage as alpha: the texture's colour is tinted per draw.
constexpr uint32_t kWhite = 0x00FFFFFF;

}  // namespace

SdlText::SdlText(SDL_Renderer* renderer) : m_Renderer(renderer) {}

SdlText::~SdlText() {
    for (SDL_Texture* page : m_Pages)
        if (page)
            SDL_DestroyTexture(page);
}

void SdlText::setView(int viewX, int viewY) {
    m_ViewX = viewX;
    m_ViewY = viewY;
}

// Every page again when the atlas changed; a page that grew gets a texture
// of its new height.
void SdlText::upload() {
    if (m_Atlas.version() == m_UploadedVersion)
        return;
    const int width = m_Atlas.pageWidth();
    for (int page = 0; page < m_Atlas.pageCount(); ++page) {
        const int height = m_Atlas.pageHeight(page);
        // The height 0 differs from that of a page with any rows, so the new slot gets its texture
        // just below.
        if (page == int(m_Pages.size())) {
            m_Pages.push_back(nullptr);
            m_PageHeights.push_back(0);
        }
        if (m_PageHeights[page] != height) {
            if (m_Pages[page])
                SDL_DestroyTexture(m_Pages[page]);
            m_Pages[page] = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_ARGB8888,
                                              SDL_TEXTUREACCESS_STATIC, width, height);
            m_PageHeights[page] = height;
            if (m_Pages[page])
                SDL_SetTextureBlendMode(m_Pages[page], SDL_BLENDMODE_BLEND);
        }
        if (!m_Pages[page])
            continue;
        const uint8_t* coverage = m_Atlas.pagePixels(page);
        m_Texels.resize(size_t(width) * height);
        // A coverage of 128 becomes 0x80FFFFFF.
        for (size_t i = 0; i < m_Texels.size(); ++i)
            m_Texels[i] = kWhite | uint32_t(coverage[i]) << 24;
        SDL_UpdateTexture(m_Pages[page], nullptr, m_Texels.data(), width * int(sizeof(uint32_t)));
        ++m_Uploads;
    }
    m_UploadedVersion = m_Atlas.version();
}

void SdlText::draw(const Font& font, float x, float y, std::string_view utf8, uint32_t argb,
                   const TextOptions& options) {
    m_Quads.clear();
    // The quads come before upload(), so a change of the atlas's version while they are made still
    // reaches the textures before the copies.
    m_Atlas.quads(font, layoutText(font, utf8, options), x - float(m_ViewX), y - float(m_ViewY),
                  m_Quads);
    if (m_Quads.empty())
        return;
    upload();
    for (SDL_Texture* page : m_Pages) {
        if (!page)
            continue;
        // Modulation multiplies the white texels, giving the text's colour with coverage times its
        // alpha. It stays on a texture, so it is set again for each text.
        SDL_SetTextureColorMod(page, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
        SDL_SetTextureAlphaMod(page, argb >> 24);
    }
    for (const GlyphQuad& q : m_Quads) {
        SDL_Texture* page = m_Pages[q.page];
        if (!page)
            continue;
        const SDL_Rect from{q.u, q.v, q.width, q.height};
        const SDL_Rect to{q.x, q.y, q.width, q.height};
        SDL_RenderCopy(m_Renderer, page, &from, &to);
    }
}

}  // namespace quimbara
