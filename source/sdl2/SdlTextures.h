#ifndef QUIMBARA_SDLTEXTURES_H
#define QUIMBARA_SDLTEXTURES_H

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "ImageFile.h"
#include "MapViewCore.h"
#include "SdlPatches.h"

// One map's pictures as textures of an SDL2 renderer: decoded with
// stb_image (the transparent colour made alpha 0), RGBA, blended by alpha,
// scaled nearest. A texture's name is its place in the set, from 1. The
// textures are destroyed with the set, and so are the patches of quads drawn
// on the CPU from them (SdlPatches), for which a picture is decoded once
// more and kept the first time such a quad needs its texels. An in-memory
// picture (a glyph atlas) keeps its pixels from the start.
namespace quimbara {

class SdlTextures : public MapTextures {
public:
    explicit SdlTextures(SDL_Renderer* renderer)
        : m_Renderer(renderer), m_Patches(new SdlPatches(renderer)) {}
    ~SdlTextures() override;
    SdlTextures(const SdlTextures&) = delete;
    SdlTextures& operator=(const SdlTextures&) = delete;

    bool load(const TMXImage& image) override;
    TextureId texture(const TMXImage& image) override;
    bool size(TextureId texture, int& width, int& height) const override;
    TextureId memoryTexture(uint64_t key, const MemoryPicture& picture) override;
    // The renderer's texture of that name, blended by alpha; null for none.
    SDL_Texture* get(TextureId texture) const;
    // The same texture set up to copy the part `source` of its picture
    // untinted and upright: its blend mode none when every pixel of that
    // part is opaque (blending such a pixel gives it as it is, and SDL then
    // copies the rows instead of blending each pixel), blended otherwise.
    SDL_Texture* forCopy(TextureId texture, const SDL_Rect& source) const;
    // The picture's decoded pixels; null when it cannot be decoded again.
    const ImagePixels* pixels(TextureId texture) const;
    SdlPatches& patches() const { return *m_Patches; }

private:
    using Key = std::pair<std::string, int64_t>;
    static Key keyOf(const TMXImage& image);
    struct Entry;
    static void useBlendMode(const Entry& entry, SDL_BlendMode mode);
    static bool opaquePart(const Entry& entry, const SDL_Rect& part);
    bool fill(Entry& entry, ImagePixels pixels);

    SDL_Renderer* m_Renderer;
    std::map<Key, TextureId> m_ByImage;
    struct Entry {
        SDL_Texture* texture;
        int width, height;
        std::string path;
        std::optional<uint32_t> trans;
        // Decoded on first need; empty pixels when that failed.
        mutable std::unique_ptr<ImagePixels> pixels;
        // Which pixels are opaque, row by row, and what was found of the
        // parts asked about so far, by place and size.
        std::vector<bool> opaque;
        mutable std::unordered_map<uint64_t, bool> opaqueParts;
        mutable SDL_BlendMode mode;
    };
    std::vector<Entry> m_Textures;
    // In-memory pictures: texture and the version its pixels are of, by key.
    std::map<uint64_t, std::pair<TextureId, uint64_t>> m_ByMemoryKey;
    std::unique_ptr<SdlPatches> m_Patches;
};

}  // namespace quimbara

#endif
