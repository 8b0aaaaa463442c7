/*
 * Keeps two kinds of picture as textures: image files, decoded once by load() and then looked up
 * by texture(), and in-memory pictures, which memoryTexture() makes or refreshes when their
 * version differs. Both kinds are entered in m_Sizes, which answers size() and is the destructor's
 * list of what to delete.
 */
#include "Gl3Textures.h"

#include <vector>

#include "ImageFile.h"

namespace quimbara {

GLuint makeNearestTexture(int width, int height, const uint8_t* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows of RGBA pixels are whole multiples of the default alignment (4).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

Gl3Textures::~Gl3Textures() {
    // Each texture is a key here exactly once, whichever map it was made for.
    for (const auto& entry : m_Sizes) glDeleteTextures(1, &entry.first);
}

Gl3Textures::Key Gl3Textures::keyOf(const TMXImage& image) {
    // One file with two transparent colours gets two textures, as their alpha differs; -1 means no
    // such colour.
    return {image.path, image.trans ? int64_t(*image.trans) : -1};
}

bool Gl3Textures::load(const TMXImage& image) {
    const Key key = keyOf(image);
    if (m_ByImage.count(key) != 0) return true;
    ImagePixels pixels;
    if (!decodeImage(image.path, image.trans, pixels)) return false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    // Tested before the upload, since glTexImage2D would only raise an error and leave a texture
    // without an image. With a limit of 8192, a picture 10000 wide is refused.
    if (largest > 0 && (pixels.width > largest || pixels.height > largest)) return false;
    const GLuint texture = makeNearestTexture(pixels.width, pixels.height, pixels.rgba.data());
    if (texture == 0) return false;
    m_ByImage[key] = texture;
    m_Sizes[texture] = {pixels.width, pixels.height};
    return true;
}

TextureId Gl3Textures::texture(const TMXImage& image) {
    const auto found = m_ByImage.find(keyOf(image));
    return found != m_ByImage.end() ? found->second : 0;
}

// A picture's new pixels go into the texture it already has, so that its
// name stays; the texture bound before is bound again after.
TextureId Gl3Textures::memoryTexture(uint64_t key, const MemoryPicture& picture) {
    std::vector<uint8_t> rgba;
    auto found = m_ByMemoryKey.find(key);
    if (found != m_ByMemoryKey.end() && found->second.second == picture.version)
        return found->second.first;
    memoryPictureRgba(picture, rgba);
    const uint8_t blank[4] = {0, 0, 0, 0};
    // Without pixels a single transparent one is uploaded, so the key still gets a texture.
    const int width = rgba.empty() ? 1 : picture.width, height = rgba.empty() ? 1 : picture.height;
    const uint8_t* pixels = rgba.empty() ? blank : rgba.data();
    GLint bound = 0;
    // Read before either branch, as both bind the picture's texture.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (found == m_ByMemoryKey.end()) {
        const GLuint made = makeNearestTexture(width, height, pixels);
        // Nothing to bind again here: makeNearestTexture() gives up before it binds.
        if (made == 0) return 0;
        found = m_ByMemoryKey.emplace(key, std::make_pair(made, picture.version)).first;
    } else {
        glBindTexture(GL_TEXTURE_2D, found->second.first);
        // The size may change with the version; filters and clamping belong to the texture and
        // persist.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        found->second.second = picture.version;
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    m_Sizes[found->second.first] = {picture.width, picture.height};
    return found->second.first;
}

bool Gl3Textures::size(TextureId texture, int& width, int& height) const {
    const auto found = m_Sizes.find(texture);
    // An unknown texture leaves width and height untouched.
    if (found == m_Sizes.end()) return false;
    width = found->second.first;
    height = found->second.second;
    return true;
}

}  // namespace quimbara
