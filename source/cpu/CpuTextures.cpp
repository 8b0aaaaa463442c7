/*
 * Decodes each picture once and keeps it in one growing list, where a texture's name is its index
 * plus one, so that 0 can mean none. Two maps lead into the list: one keyed by file path and
 * transparent colour, one by the caller's key for in-memory pictures. Entries are not removed, so
 * a name stays valid for the life of the set, but a pointer from pixels() or a reference from
 * path() may dangle once another entry is added and the list moves.
 */
#include "CpuTextures.h"

#include <cstdio>
#include <cstring>

namespace quimbara {

namespace {

// The eight bytes every PNG file starts with.
bool startsAsPng(const std::string& path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    unsigned char head[8] = {};
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && std::memcmp(head, kSignature, sizeof head) == 0;
}

const std::string kNoPath;

}  // namespace

CpuTextures::Key CpuTextures::keyOf(const TMXImage& image) {
    // One file under two transparent colours makes two entries, as each is decoded with its own
    // colour; -1 stands for no colour.
    return {image.path, image.trans ? int64_t(*image.trans) : -1};
}

bool CpuTextures::load(const TMXImage& image) {
    const Key key = keyOf(image);
    if (m_ByImage.count(key) != 0) return true;
    Entry entry{image.path, ImagePixels(), false};
    // A failed decode stores nothing, so a later load of the same picture tries again.
    if (!decodeImage(image.path, image.trans, entry.pixels)) return false;
    entry.png = startsAsPng(image.path);
    m_Textures.push_back(std::move(entry));
    m_ByImage[key] = static_cast<TextureId>(m_Textures.size());
    return true;
}

TextureId CpuTextures::texture(const TMXImage& image) {
    const auto found = m_ByImage.find(keyOf(image));
    return found != m_ByImage.end() ? found->second : 0;
}

TextureId CpuTextures::memoryTexture(uint64_t key, const MemoryPicture& picture) {
    auto found = m_ByMemoryKey.find(key);
    if (found == m_ByMemoryKey.end()) {
        m_Textures.push_back({std::string(), ImagePixels(), true});
        const TextureId made = static_cast<TextureId>(m_Textures.size());
        // A version one off the picture's makes the test below fail, so a new entry is filled by
        // the same step that refreshes a changed one.
        found = m_ByMemoryKey.emplace(key, std::make_pair(made, picture.version + 1)).first;
    }
    auto& [texture, version] = found->second;
    if (version != picture.version) {
        ImagePixels& pixels = m_Textures[texture - 1].pixels;
        memoryPictureRgba(picture, pixels.rgba);
        // Without pixels the size becomes 0 x 0, so the size and the bytes agree.
        pixels.width = pixels.rgba.empty() ? 0 : picture.width;
        pixels.height = pixels.rgba.empty() ? 0 : picture.height;
        version = picture.version;
    }
    return texture;
}

bool CpuTextures::size(TextureId texture, int& width, int& height) const {
    const ImagePixels* picture = pixels(texture);
    if (picture == nullptr) return false;
    width = picture->width;
    height = picture->height;
    return true;
}

const ImagePixels* CpuTextures::pixels(TextureId texture) const {
    if (texture == 0 || texture > m_Textures.size()) return nullptr;
    return &m_Textures[texture - 1].pixels;
}

bool CpuTextures::fromPng(TextureId texture) const {
    return texture != 0 && texture <= m_Textures.size() && m_Textures[texture - 1].png;
}

const std::string& CpuTextures::path(TextureId texture) const {
    if (texture == 0 || texture > m_Textures.size()) return kNoPath;
    return m_Textures[texture - 1].path;
}

}  // namespace quimbara
