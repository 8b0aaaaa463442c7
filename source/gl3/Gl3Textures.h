#ifndef QUIMBARA_GL3TEXTURES_H
#define QUIMBARA_GL3TEXTURES_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Gl3Api.h"
#include "MapViewCore.h"

// One map's pictures as OpenGL textures: decoded with stb_image (the
// transparent colour made alpha 0), uploaded as RGBA8, sampled nearest and
// clamped to their edges, as the OpenGL 1.1 sink's are. A texture's name is
// its OpenGL name. The textures are deleted with the set, which needs the
// context they were made in to be current.
namespace quimbara {

// An RGBA8 picture as a new texture bound to the active unit, sampled
// nearest and clamped to its edges; 0 when none can be made.
GLuint makeNearestTexture(int width, int height, const uint8_t* rgba);

class Gl3Textures : public MapTextures {
public:
    Gl3Textures() = default;
    ~Gl3Textures() override;
    Gl3Textures(const Gl3Textures&) = delete;
    Gl3Textures& operator=(const Gl3Textures&) = delete;

    bool load(const TMXImage& image) override;
    TextureId texture(const TMXImage& image) override;
    bool size(TextureId texture, int& width, int& height) const override;
    TextureId memoryTexture(uint64_t key, const MemoryPicture& picture) override;

private:
    using Key = std::pair<std::string, int64_t>;
    static Key keyOf(const TMXImage& image);

    std::map<Key, GLuint> m_ByImage;
    std::map<GLuint, std::pair<int, int>> m_Sizes;
    // In-memory pictures: texture and the version its pixels are of, by key.
    std::map<uint64_t, std::pair<GLuint, uint64_t>> m_ByMemoryKey;
};

}  // namespace quimbara

#endif
