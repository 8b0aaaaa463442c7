#ifndef TEXTUREMANAGER_H
#define TEXTUREMANAGER_H

#include <map>
#include <string>

#include <SDL/SDL_opengl.h>

// The process-wide texture cache: maps an image file name, exactly as the
// caller wrote it, to the one OpenGL texture created for it, so each file is
// uploaded once. The cache owns every texture it creates; images only hold
// copies of the names. Every operation but getInstance issues OpenGL calls and
// needs the application's OpenGL context to be current.
class TextureManager {
public:
    // What findTexture answers for a name it has just created.
    static const GLuint NEW_TEXTURE = 0xFFFFFFFF;

    // The single instance.
    static TextureManager* getInstance();

    // The texture name for the file; when the file is new, creates a name,
    // logs "New texture: <file>" and returns NEW_TEXTURE so the caller
    // uploads the pixels (a second query then answers the new name).
    GLuint findTexture(const char* nomeArq);

    // Forgets the file and deletes its texture; unknown names are ignored.
    void releaseTexture(char* nomeArq);

    // Stores a default image directory; nothing reads it, file names are
    // always used as written.
    void setDefaultImageDir(char* dir);

    // Writes each texture name in file-name order, one per line, and
    // deletes the textures while an OpenGL context is still available.
    virtual ~TextureManager();

    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

protected:
    TextureManager();

private:
    std::map<std::string, GLuint> imgs;
    std::string defaultImageDir;

    static TextureManager m_TextureManager;
};

#endif
