#ifndef QUIMBARA_CPUTEXTURES_H
#define QUIMBARA_CPUTEXTURES_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ImageFile.h"
#include "MapViewCore.h"

// One map's pictures decoded into memory for the CPU sink: stb_image, RGBA,
// the transparent colour made alpha 0, as the gl3 and sdl2 backends decode
// them. A texture's name is its place in the set, from 1.
//
// The OpenGL 1.1 face decodes with SDL_image instead. For PNG files both
// read the same bytes (8-bit samples, 16-bit ones cut to their high byte,
// palettes and their transparent entries expanded, no gamma applied); the
// other formats' decoders may differ (JPEG's do), so a picture that is not
// a PNG is marked, and the CPU sink refuses to draw from it. In-memory
// pictures (glyph atlases) are kept as RGBA copies, exact like a PNG's.
namespace quimbara {

class CpuTextures : public MapTextures {
public:
    bool load(const TMXImage& image) override;
    TextureId texture(const TMXImage& image) override;
    bool size(TextureId texture, int& width, int& height) const override;
    TextureId memoryTexture(uint64_t key, const MemoryPicture& picture) override;

    // The decoded picture of a texture; null for an unknown one.
    const ImagePixels* pixels(TextureId texture) const;
    // Whether a texture was decoded from a PNG file.
    bool fromPng(TextureId texture) const;
    // The file a texture was decoded from; empty for an unknown one.
    const std::string& path(TextureId texture) const;

private:
    using Key = std::pair<std::string, int64_t>;
    static Key keyOf(const TMXImage& image);

    struct Entry {
        std::string path;
        ImagePixels pixels;
        bool png;
    };
    std::map<Key, TextureId> m_ByImage;
    // In-memory pictures: texture and the version its pixels are of, by key.
    std::map<uint64_t, std::pair<TextureId, uint64_t>> m_ByMemoryKey;
    std::vector<Entry> m_Textures;
};

}  // namespace quimbara

#endif
