#include "SdlTextures.h"

#include "ImageFile.h"

namespace quimbara {

SdlTextures::~SdlTextures() {
    m_Patches.reset();
    for (const Entry& entry : m_Textures) SDL_DestroyTexture(entry.texture);
}

SdlTextures::Key SdlTextures::keyOf(const TMXImage& image) {
    return {image.path, image.trans ? int64_t(*image.trans) : -1};
}

bool SdlTextures::load(const TMXImage& image) {
    const Key key = keyOf(image);
    if (m_ByImage.count(key) != 0) return true;
    ImagePixels pixels;
    if (!decodeImage(image.path, image.trans, pixels)) return false;
    // RGBA32 is the bytes R, G, B, A in memory, whatever the machine's order.
    SDL_Texture* texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
    if (texture == nullptr) return false;
    if (SDL_UpdateTexture(texture, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    m_Textures.push_back({texture, pixels.width, pixels.height, image.path, image.trans, nullptr});
    m_ByImage[key] = static_cast<TextureId>(m_Textures.size());
    return true;
}

TextureId SdlTextures::texture(const TMXImage& image) {
    const auto found = m_ByImage.find(keyOf(image));
    return found != m_ByImage.end() ? found->second : 0;
}

bool SdlTextures::size(TextureId texture, int& width, int& height) const {
    if (texture == 0 || texture > m_Textures.size()) return false;
    width = m_Textures[texture - 1].width;
    height = m_Textures[texture - 1].height;
    return true;
}

SDL_Texture* SdlTextures::get(TextureId texture) const {
    if (texture == 0 || texture > m_Textures.size()) return nullptr;
    return m_Textures[texture - 1].texture;
}

const ImagePixels* SdlTextures::pixels(TextureId texture) const {
    if (texture == 0 || texture > m_Textures.size()) return nullptr;
    const Entry& entry = m_Textures[texture - 1];
    if (!entry.pixels) {
        entry.pixels.reset(new ImagePixels);
        // A picture changed on disk since it was loaded is not taken.
        if (!decodeImage(entry.path, entry.trans, *entry.pixels) ||
            entry.pixels->width != entry.width || entry.pixels->height != entry.height)
            *entry.pixels = ImagePixels();
    }
    return entry.pixels->rgba.empty() ? nullptr : entry.pixels.get();
}

}  // namespace quimbara
