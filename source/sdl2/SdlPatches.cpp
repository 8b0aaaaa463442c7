/*
 * Keeps textures of quads rasterised on the CPU, so that a quad with the same key is drawn only
 * once. patch() looks the key up, and on a miss rasterises, uploads and stores the result. The map
 * owns the textures, and m_KeptPixels has to follow each insertion and removal, since the bound on
 * memory is checked against it.
 */
#include "SdlPatches.h"

#include <cstring>
#include <vector>

namespace quimbara {

namespace {

// Bounds of what is kept: a few thousand cells, 64 MiB of RGBA.
constexpr size_t kMostPatches = 4096;
constexpr size_t kMostPixels = size_t(16) << 20;

bool sameQuad(const RasterQuad& a, const RasterQuad& b) {
    // Texture coordinates are compared by their bytes, as KeyHash mixes them: equal keys then have
    // equal hashes. By value, 0 and -0 would be equal yet hash differently.
    for (int k = 0; k < 4; ++k)
        if (a.x[k] != b.x[k] || a.y[k] != b.y[k] || std::memcmp(&a.u[k], &b.u[k], sizeof(float)) ||
            std::memcmp(&a.v[k], &b.v[k], sizeof(float)))
            return false;
    return a.width == b.width && a.height == b.height;
}

// FNV-1a over the values that decide a patch.
void mix(size_t& hash, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) hash = (hash ^ p[i]) * size_t(1099511628211ull);
}

}  // namespace

// Must run while the renderer still exists: SDL_DestroyRenderer frees the renderer's textures, and
// destroying them again here would be invalid.
SdlPatches::~SdlPatches() { letGo(); }

bool SdlPatches::Key::operator==(const Key& other) const {
    return texture == other.texture && sameQuad(quad, other.quad);
}

size_t SdlPatches::KeyHash::operator()(const Key& key) const {
    size_t hash = size_t(14695981039346656037ull);
    // Fields are mixed one by one rather than the whole struct, whose padding bytes could differ
    // between equal keys.
    mix(hash, &key.texture, sizeof key.texture);
    mix(hash, key.quad.x, sizeof key.quad.x);
    mix(hash, key.quad.y, sizeof key.quad.y);
    mix(hash, key.quad.u, sizeof key.quad.u);
    mix(hash, key.quad.v, sizeof key.quad.v);
    mix(hash, &key.quad.width, sizeof key.quad.width);
    mix(hash, &key.quad.height, sizeof key.quad.height);
    return hash;
}

SDL_Texture* SdlPatches::patch(TextureId texture, const RasterQuad& quad,
                               const ImagePixels& picture) {
    const Key key{texture, quad};
    const auto found = m_Kept.find(key);
    if (found != m_Kept.end()) return found->second;
    const size_t pixels = size_t(quad.width) * size_t(quad.height);
    // Emptying happens before the new patch is made, so that one survives. With 16,777,000 pixels
    // kept, a 20 by 20 patch would reach 16,777,400, above the limit of 16,777,216, and all the
    // old ones go. Textures returned earlier are then destroyed, so callers must not hold them
    // across calls.
    if (m_Kept.size() >= kMostPatches || m_KeptPixels + pixels > kMostPixels) letGo();
    SDL_Texture* made = make(quad, picture);
    // A failure is not stored, so the next call for this quad tries again.
    if (made == nullptr) return nullptr;
    m_Kept.emplace(key, made);
    m_KeptPixels += pixels;
    return made;
}

SDL_Texture* SdlPatches::make(const RasterQuad& quad, const ImagePixels& picture) {
    std::vector<uint8_t> rgba;
    rasterQuad(quad, picture, rgba);
    // RGBA32 is the bytes R, G, B, A in memory, whatever the machine's order.
    SDL_Texture* texture = SDL_CreateTexture(m_Renderer, SDL_PIXELFORMAT_RGBA32,
                                             SDL_TEXTUREACCESS_STATIC, quad.width, quad.height);
    if (texture == nullptr) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, rgba.data(), quad.width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    // Pixels the quad does not cover stay zero in rasterQuad; blending keeps them transparent when
    // the patch is copied.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void SdlPatches::forget(TextureId texture) {
    for (auto kept = m_Kept.begin(); kept != m_Kept.end();) {
        if (kept->first.texture != texture) {
            ++kept;
            continue;
        }
        // The size is read from the key, so the count must be lowered before erase() destroys it.
        m_KeptPixels -= size_t(kept->first.quad.width) * size_t(kept->first.quad.height);
        SDL_DestroyTexture(kept->second);
        kept = m_Kept.erase(kept);
    }
}

void SdlPatches::letGo() {
    for (const auto& kept : m_Kept) SDL_DestroyTexture(kept.second);
    m_Kept.clear();
    m_KeptPixels = 0;
}

}  // namespace quimbara
