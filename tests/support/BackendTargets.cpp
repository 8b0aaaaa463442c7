/*
 * Gives the backend tests two drawing surfaces and reads either back as tightly packed RGBA bytes.
 * In both classes open() must succeed before clear() or read(), since it makes the context or
 * renderer they use and records the size that read() allocates by.
 */
#include "BackendTargets.h"

#include <algorithm>

namespace testtargets {

bool GlTarget::open(int width, int height, OffscreenContext::Profile profile) {
    m_Width = width;
    m_Height = height;
    return m_Context.open(profile) && m_Context.createFramebuffer(width, height);
}

void GlTarget::clear() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

Pixels GlTarget::read() {
    Pixels pixels(size_t(m_Width) * m_Height * 4);
    m_Context.readTopRowsInto(pixels, m_Width, 0, 0, m_Width, m_Height);
    return pixels;
}

bool SdlTarget::open(int width, int height) {
    m_Width = width;
    m_Height = height;
    m_Surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!m_Surface) return false;
    m_Renderer.reset(SDL_CreateSoftwareRenderer(m_Surface.get()));
    return m_Renderer != nullptr;
}

void SdlTarget::clear() {
    SDL_SetRenderDrawColor(m_Renderer.get(), 0, 0, 0, 0);
    SDL_RenderClear(m_Renderer.get());
}

Pixels SdlTarget::read() {
    // SDL2 may still hold queued draw calls, and without the flush the surface could lack the
    // latest ones.
    SDL_RenderFlush(m_Renderer.get());
    Pixels pixels(size_t(m_Width) * m_Height * 4);
    const auto* from = static_cast<const uint8_t*>(m_Surface->pixels);
    // The pitch may exceed width * 4, so rows are copied singly to drop the padding.
    const size_t row = size_t(m_Width) * 4;
    for (int y = 0; y < m_Height; ++y)
        std::copy(from + size_t(y) * m_Surface->pitch, from + size_t(y) * m_Surface->pitch + row,
                  pixels.begin() + size_t(y) * row);
    return pixels;
}

}  // namespace testtargets
