#ifndef TEXTUREMANAGER_H
#define TEXTUREMANAGER_H

#include <map>
#include <string>
#include <vector>

#include <SDL/SDL_opengl.h>

/// The process-wide texture cache: maps an image file name, exactly as the
/// caller wrote it, to the one OpenGL texture created for it, so each file is
/// uploaded once. The cache owns every texture it creates; images only hold
/// copies of the names. Beside each texture it keeps what the loader learnt
/// when it decoded the file (ImageInfo), so that a later load of the same
/// name needs no second decode. Every operation but getInstance, findImage
/// and setImageInfo issues OpenGL calls and needs the application's OpenGL
/// context to be current.
class TextureManager {
public:
    /// What findTexture answers for a name it has just created.
    static const GLuint NEW_TEXTURE = 0xFFFFFFFF;

    /// What a decode of the file told the loader: the image's size and the
    /// bytes per pixel of the decoded surface (which decides its log line).
    /// All zero until the loader records it.
    struct ImageInfo {
        /// The image's width in pixels.
        int width = 0;
        /// The image's height in pixels.
        int height = 0;
        /// Bytes per pixel of the decoded surface (4 with alpha, 3 without).
        int bytesPerPixel = 0;
    };

    /// The single instance.
    static TextureManager* getInstance();

    /// The texture name for the file; when the file is new, creates a name,
    /// logs "New texture: <file>" and returns NEW_TEXTURE so the caller
    /// uploads the pixels (a second query then answers the new name). A hit
    /// logs "Existing texture: <name>".
    GLuint findTexture(const char* nomeArq);

    /// The recorded image info of a cached name, without logging or creating
    /// anything. False when the name is not cached or nothing was recorded
    /// for it (a name only ever given to findTexture).
    bool findImage(const char* nomeArq, ImageInfo& info) const;

    /// Records what the loader decoded for a cached name; ignored for a name
    /// the cache does not hold.
    void setImageInfo(const char* nomeArq, const ImageInfo& info);

    /// Forgets the file and deletes its texture; unknown names are ignored.
    void releaseTexture(char* nomeArq);
    /// Forgets the textures made from a file that changed on disk (its own
    /// name and the names keyed with a colour), so that the next load
    /// uploads it anew, without deleting them: images made from them still
    /// draw them. They are deleted with the cache.
    void retireFile(const std::string& file);

    /// Stores a default image directory; nothing reads it, file names are
    /// always used as written.
    void setDefaultImageDir(char* dir);

    /// Writes each texture name in file-name order, one per line, and
    /// deletes the textures while an OpenGL context is still available.
    virtual ~TextureManager();

    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

protected:
    TextureManager();

private:
    struct Entry {
        GLuint texture = 0;
        ImageInfo info;
    };
    std::map<std::string, Entry> imgs;
    std::vector<GLuint> retired;
    std::string defaultImageDir;

    static TextureManager m_TextureManager;
};

#endif
