/*
 * Keeps SDL textures for image files and for pictures in memory, hands them out by id and knows
 * which texels are opaque, so that copies can go without blending. load() and memoryTexture() both
 * send pixels through fill(); get(), forCopy() and pixels() then find the entry by its id. An id
 * is the entry's index in m_Textures plus one, 0 meaning none, so entries must keep their places.
 * The blend mode, the opaque parts and the decoded pixels are caches in the entry that the const
 * methods also update.
 */
#include "SdlTextures.h"

#include "ImageFile.h"

namespace quimbara {

SdlTextures::~SdlTextures() {
    // Reset here, the patches go before the pictures they were drawn from; left to the members'
    // own destruction, they would go after.
    m_Patches.reset();
    for (const Entry& entry : m_Textures)
        if (entry.texture != nullptr) SDL_DestroyTexture(entry.texture);
}

// The transparent colour is part of the key, so one file used with two such colours gets two
// textures; -1 stands for none.
SdlTextures::Key SdlTextures::keyOf(const TMXImage& image) {
    return {image.path, image.trans ? int64_t(*image.trans) : -1};
}

bool SdlTextures::load(const TMXImage& image) {
    const Key key = keyOf(image);
    // Only a successful load is recorded, so an image that failed is tried again on the next call.
    if (m_ByImage.count(key) != 0) return true;
    ImagePixels pixels;
    if (!decodeImage(image.path, image.trans, pixels)) return false;
    Entry entry{nullptr, 0, 0, image.path, image.trans, nullptr, {}, {}, SDL_BLENDMODE_BLEND};
    if (!fill(entry, std::move(pixels))) return false;
    entry.pixels.reset();  // decoded again when a quad drawn on the CPU needs them
    m_Textures.push_back(std::move(entry));
    m_ByImage[key] = static_cast<TextureId>(m_Textures.size());
    return true;
}

// Puts the pixels into the entry's texture (a new one when it has none or
// one of another size) and notes which are opaque; the pixels are kept.
bool SdlTextures::fill(Entry& entry, ImagePixels pixels) {
    if (entry.texture != nullptr && (entry.width != pixels.width || entry.height != pixels.height)) {
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
    }
    if (entry.texture == nullptr) {
        // RGBA32 is the bytes R, G, B, A in memory, whatever the machine's order.
        entry.texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, pixels.width, pixels.height);
        if (entry.texture == nullptr) return false;
        SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.texture, SDL_ScaleModeNearest);
        // This must match the mode the texture really has, since useBlendMode() skips the SDL call
        // when the two agree.
        entry.mode = SDL_BLENDMODE_BLEND;
    }
    if (SDL_UpdateTexture(entry.texture, nullptr, pixels.rgba.data(), pixels.width * 4) != 0) {
        // Setting the pointer to null after destroying keeps the destructor and a later fill()
        // from freeing the texture twice.
        SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        return false;
    }
    entry.width = pixels.width;
    entry.height = pixels.height;
    entry.opaque.assign(pixels.rgba.size() / 4, false);
    for (size_t i = 0; i < entry.opaque.size(); ++i) entry.opaque[i] = pixels.rgba[i * 4 + 3] == 255;
    // These answers were worked out from the former pixels.
    entry.opaqueParts.clear();
    entry.pixels.reset(new ImagePixels(std::move(pixels)));
    return true;
}

// A known key with the same version costs one lookup; with a new version the same entry is filled
// again, so the id callers hold stays good.
TextureId SdlTextures::memoryTexture(uint64_t key, const MemoryPicture& picture) {
    auto found = m_ByMemoryKey.find(key);
    if (found != m_ByMemoryKey.end() && found->second.second == picture.version)
        return found->second.first;
    ImagePixels pixels;
    memoryPictureRgba(picture, pixels.rgba);
    // An empty picture becomes one transparent pixel, so it too has a texture and an id. The size
    // is settled before the four bytes are added, because it depends on the list still being
    // empty.
    pixels.width = pixels.rgba.empty() ? 1 : picture.width;
    pixels.height = pixels.rgba.empty() ? 1 : picture.height;
    if (pixels.rgba.empty()) pixels.rgba.assign(4, 0);
    if (found == m_ByMemoryKey.end()) {
        Entry entry{nullptr, 0, 0, std::string(), std::nullopt, nullptr, {}, {},
                    SDL_BLENDMODE_BLEND};
        if (!fill(entry, std::move(pixels))) return 0;
        m_Textures.push_back(std::move(entry));
        const TextureId made = static_cast<TextureId>(m_Textures.size());
        m_ByMemoryKey.emplace(key, std::make_pair(made, picture.version));
        return made;
    }
    const TextureId texture = found->second.first;
    // Patches kept for this id were drawn from the old pixels.
    m_Patches->forget(texture);
    if (!fill(m_Textures[texture - 1], std::move(pixels))) return 0;
    // Noted only after fill() succeeds, so a failed update is tried again.
    found->second.second = picture.version;
    return texture;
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
    const Entry& entry = m_Textures[texture - 1];
    useBlendMode(entry, SDL_BLENDMODE_BLEND);
    return entry.texture;
}

// The mode stays on the texture, so the copy must be made before get() or forCopy() is called
// again for the same id.
SDL_Texture* SdlTextures::forCopy(TextureId texture, const SDL_Rect& source) const {
    if (texture == 0 || texture > m_Textures.size()) return nullptr;
    const Entry& entry = m_Textures[texture - 1];
    useBlendMode(entry, opaquePart(entry, source) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return entry.texture;
}

// The mode is set only when it changes: a change makes the software
// renderer choose its blitter again.
void SdlTextures::useBlendMode(const Entry& entry, SDL_BlendMode mode) {
    if (entry.mode == mode) return;
    SDL_SetTextureBlendMode(entry.texture, mode);
    entry.mode = mode;
}

// A part is looked at once; a tile's part comes back every frame.
bool SdlTextures::opaquePart(const Entry& entry, const SDL_Rect& part) {
    // A part reaching outside the picture counts as not opaque and is blended; the check also
    // keeps the index below in range.
    if (part.x < 0 || part.y < 0 || part.w <= 0 || part.h <= 0 || part.x + part.w > entry.width ||
        part.y + part.h > entry.height)
        return false;
    const uint64_t key =
        uint64_t(part.x) | uint64_t(part.y) << 16 | uint64_t(part.w) << 32 | uint64_t(part.h) << 48;
    // The key gives each number 16 bits. From 65536 on they would run into each other and two
    // parts could share a key, so such a part is scanned on each call.
    const bool keyed = std::max({part.x, part.y, part.w, part.h}) < 1 << 16;
    if (keyed) {
        const auto found = entry.opaqueParts.find(key);
        if (found != entry.opaqueParts.end()) return found->second;
    }
    bool opaque = true;
    for (int y = part.y; y < part.y + part.h && opaque; ++y)
        for (int x = part.x; x < part.x + part.w && opaque; ++x)
            opaque = entry.opaque[size_t(y) * size_t(entry.width) + size_t(x)];
    if (keyed) entry.opaqueParts.emplace(key, opaque);
    return opaque;
}

const ImagePixels* SdlTextures::pixels(TextureId texture) const {
    if (texture == 0 || texture > m_Textures.size()) return nullptr;
    const Entry& entry = m_Textures[texture - 1];
    if (!entry.pixels) {
        // The entry is made before decoding and left empty on failure, so a picture that cannot be
        // had is not decoded again at each quad; the caller gets null.
        entry.pixels.reset(new ImagePixels);
        // A picture changed on disk since it was loaded is not taken.
        if (!decodeImage(entry.path, entry.trans, *entry.pixels) ||
            entry.pixels->width != entry.width || entry.pixels->height != entry.height)
            *entry.pixels = ImagePixels();
    }
    return entry.pixels->rgba.empty() ? nullptr : entry.pixels.get();
}

}  // namespace quimbara
