#include "TextureManager.h"
#include "Log.h"

#include <iostream>

#include <SDL/SDL.h>

TextureManager TextureManager::m_TextureManager;

TextureManager::TextureManager() : defaultImageDir("data") {}

TextureManager* TextureManager::getInstance() { return &m_TextureManager; }

GLuint TextureManager::findTexture(const char* nomeArq) {
    auto found = imgs.find(nomeArq);
    if (found != imgs.end()) {
        quimbara::log(quimbara::LogLevel::Debug,
                      "Existing texture: " + std::to_string(found->second.texture));
        return found->second.texture;
    }
    quimbara::log(quimbara::LogLevel::Info, "New texture: " + std::string(nomeArq));
    GLuint name = 0;
    glGenTextures(1, &name);
    imgs[nomeArq].texture = name;
    return NEW_TEXTURE;
}

bool TextureManager::findImage(const char* nomeArq, ImageInfo& info) const {
    const auto found = imgs.find(nomeArq);
    if (found == imgs.end() || found->second.info.width <= 0) return false;
    info = found->second.info;
    return true;
}

void TextureManager::setImageInfo(const char* nomeArq, const ImageInfo& info) {
    const auto found = imgs.find(nomeArq);
    if (found != imgs.end()) found->second.info = info;
}

void TextureManager::releaseTexture(char* nomeArq) {
    auto found = imgs.find(nomeArq);
    if (found == imgs.end()) return;
    GLuint name = found->second.texture;
    imgs.erase(found);
    glDeleteTextures(1, &name);
}

// A keyed name is the file's name, '#' and the key.
void TextureManager::retireFile(const std::string& file) {
    for (auto it = imgs.lower_bound(file); it != imgs.end();) {
        const std::string& name = it->first;
        if (name.compare(0, file.size(), file) != 0) break;
        if (name.size() != file.size() && name[file.size()] != '#') {
            ++it;
            continue;
        }
        retired.push_back(it->second.texture);
        it = imgs.erase(it);
    }
}

void TextureManager::setDefaultImageDir(char* dir) { defaultImageDir = dir; }

// The textures live in the window's OpenGL context, which SDL opens with an
// OpenGL video mode and destroys in SDL_Quit.
static bool openGLContextAlive() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const SDL_Surface* screen = SDL_GetVideoSurface();
    return screen != nullptr && (screen->flags & SDL_OPENGL) != 0;
}

// Runs at process exit, usually after the application has called SDL_Quit:
// the lines are always written, but the deletions are skipped once the
// context is gone (calling OpenGL without a context crashes some drivers,
// and the textures died with the context anyway).
TextureManager::~TextureManager() {
    const bool canDelete = openGLContextAlive();
    for (const auto& entry : imgs) {
        quimbara::log(quimbara::LogLevel::Debug, std::to_string(entry.second.texture));
        if (canDelete) glDeleteTextures(1, &entry.second.texture);
    }
    if (canDelete && !retired.empty())
        glDeleteTextures(static_cast<GLsizei>(retired.size()), retired.data());
}
