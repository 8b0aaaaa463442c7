#include "CImage.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include "TextureManager.h"

CImage::CImage()
    : texture(0),
      width(0),
      height(0),
      x(0),
      y(0),
      scale(1.0f),
      rotation(0),
      xOffset(0),
      yOffset(0),
      xTexOffset(0),
      yTexOffset(0),
      colorKeyed(false),
      colorKey(0) {}

CImage::~CImage() {}

namespace {

bool isPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

bool endsWithTga(const char* nomeArq) {
    const size_t n = std::strlen(nomeArq);
    return n >= 4 && nomeArq[n - 4] == '.' &&
           std::tolower(static_cast<unsigned char>(nomeArq[n - 3])) == 't' &&
           std::tolower(static_cast<unsigned char>(nomeArq[n - 2])) == 'g' &&
           std::tolower(static_cast<unsigned char>(nomeArq[n - 1])) == 'a';
}

// SDL_image reads a file named .tga as TGA, a format without a signature
// whose 18-byte header alone sets the size: a few bytes can claim hundreds
// of megapixels, which the decoder allocates and then reads pixel by pixel
// for many seconds. Even run-length coded, every 128 pixels take at least 2
// bytes of the file, so a header claiming more pixels than the file could
// hold is refused before decoding.
bool tgaSizePlausible(const char* nomeArq) {
    if (!endsWithTga(nomeArq)) return true;
    std::ifstream file(nomeArq, std::ios::binary);
    unsigned char header[18];
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return true;  // the decoder fails it
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    const uint64_t w = header[12] | header[13] << 8, h = header[14] | header[15] << 8;
    const uint64_t leastBytes = (w * h + 127) / 128 * 2;
    return size < 0 || static_cast<uint64_t>(size) - sizeof header >= leastBytes;
}

// Refuses an image with no area (some decoders hand one back for a header
// that says 0) and one larger than any texture OpenGL can hold: a decoder may
// return a surface of hundreds of megabytes for a few bytes of header, and
// converting or uploading it would cost seconds and gigabytes for a texture
// OpenGL then rejects. Without a context the largest size is not known and
// only the area is checked.
bool sizeUsable(const SDL_Surface* surface, const char* nomeArq) {
    if (surface->w <= 0 || surface->h <= 0) return false;
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (largest > 0 && (surface->w > largest || surface->h > largest)) {
        std::cout << "Warning: " << nomeArq << " is " << surface->w << " x " << surface->h
                  << " pixels, larger than the largest texture (" << largest << ")" << std::endl;
        return false;
    }
    return true;
}

void warnIfNotPowerOfTwo(const SDL_Surface* surface, const char* nomeArq) {
    if (!isPowerOfTwo(surface->w))
        std::cout << "Warning: " << nomeArq << " width isn't a power of 2!" << std::endl;
    if (!isPowerOfTwo(surface->h))
        std::cout << "Warning: " << nomeArq << " height isn't a power of 2!" << std::endl;
}

// Pixel data ready for glTexImage2D: either the decoded surface itself or,
// for palette and other non-truecolor surfaces, an RGBA copy of it.
struct UploadPixels {
    GLint components = 0;  // internal format in the 3 / 4 component-count form
    GLenum format = 0;
    const void* data = nullptr;
    std::vector<Uint8> converted;
};

Uint32 readPixel(const SDL_Surface* surface, int px, int py) {
    const ptrdiff_t offset = static_cast<ptrdiff_t>(py) * surface->pitch +
                             static_cast<ptrdiff_t>(px) * surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + offset;
    switch (surface->format->BytesPerPixel) {
        case 1: return *p;
        case 2: return *reinterpret_cast<const Uint16*>(p);
        // Three bytes in the machine's byte order; reading four would run
        // past the last pixel of the surface.
        case 3:
            return SDL_BYTEORDER == SDL_LIL_ENDIAN ? (p[0] | p[1] << 8 | p[2] << 16)
                                                   : (p[0] << 16 | p[1] << 8 | p[2]);
        default: return *reinterpret_cast<const Uint32*>(p);
    }
}

// Expands a surface to tightly packed RGBA bytes. A colour key (how
// SDL_image reports a palette PNG's transparent entry) becomes alpha 0, and
// so does every pixel of the colour rgbKey (0xRRGGBB) when one is given.
void convertToRgba(SDL_Surface* surface, std::vector<Uint8>& out, const Uint32* rgbKey = nullptr) {
    out.resize(static_cast<size_t>(surface->w) * surface->h * 4);
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    const Uint32 key = surface->format->colorkey;
    SDL_LockSurface(surface);
    Uint8* dst = out.data();
    for (int py = 0; py < surface->h; ++py) {
        for (int px = 0; px < surface->w; ++px, dst += 4) {
            const Uint32 value = readPixel(surface, px, py);
            SDL_GetRGBA(value, surface->format, &dst[0], &dst[1], &dst[2], &dst[3]);
            if (keyed && value == key) dst[3] = 0;
            if (rgbKey && Uint32(dst[0] << 16 | dst[1] << 8 | dst[2]) == *rgbKey) dst[3] = 0;
        }
    }
    SDL_UnlockSurface(surface);
}

// Chooses the upload format from the bytes per pixel and the red mask, and
// writes the alpha line or the not-truecolor warning.
void chooseFormat(SDL_Surface* surface, const char* nomeArq, UploadPixels& up) {
    const int nOfColors = surface->format->BytesPerPixel;
    const bool redFirst = surface->format->Rmask == 0x000000FF;
    up.data = surface->pixels;
    if (nOfColors == 4) {
        std::cout << nomeArq << " has alpha" << std::endl;
        up.components = 4;
        up.format = redFirst ? GL_RGBA : GL_BGRA;
    } else if (nOfColors == 3) {
        std::cout << nomeArq << " has no alpha" << std::endl;
        up.components = 3;
        up.format = redFirst ? GL_RGB : GL_BGR;
    } else {
        std::cout << "Warning: " << nomeArq << " is not truecolor..  this will probably break"
                  << std::endl;
        convertToRgba(surface, up.converted);
        up.components = 4;
        up.format = GL_RGBA;
        up.data = up.converted.data();
    }
}

// Replaces the pixels to upload by an RGBA copy in which the colour key is
// transparent.
void applyColorKey(SDL_Surface* surface, Uint32 rgbKey, UploadPixels& up) {
    convertToRgba(surface, up.converted, &rgbKey);
    up.components = 4;
    up.format = GL_RGBA;
    up.data = up.converted.data();
}

// The cache name of a file's texture keyed with a colour.
std::string keyedCacheName(const char* nomeArq, unsigned int rgbKey) {
    char hex[7];
    std::snprintf(hex, sizeof hex, "%06x", rgbKey & 0xFFFFFF);
    return std::string(nomeArq) + "#trans=" + hex;
}

void upload(GLuint texture, const SDL_Surface* surface, const UploadPixels& up) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Converted pixels are packed rows of 4 bytes, which the default unpack
    // alignment of 4 reads as they are; SDL pads its own rows to 4 bytes too.
    glTexImage2D(GL_TEXTURE_2D, 0, up.components, surface->w, surface->h, 0, up.format,
                 GL_UNSIGNED_BYTE, up.data);
}

}  // namespace

bool CImage::loadImage(const char* nomeArq) {
    SDL_Surface* surface = tgaSizePlausible(nomeArq) ? IMG_Load(nomeArq) : nullptr;
    if (surface == nullptr || !sizeUsable(surface, nomeArq)) {
        if (surface != nullptr) SDL_FreeSurface(surface);
        std::cout << "Error loading " << nomeArq << std::endl;
        return false;
    }
    warnIfNotPowerOfTwo(surface, nomeArq);
    UploadPixels up;
    chooseFormat(surface, nomeArq, up);
    if (colorKeyed) applyColorKey(surface, colorKey, up);
    width = surface->w;
    height = surface->h;

    const std::string cacheName = colorKeyed ? keyedCacheName(nomeArq, colorKey) : nomeArq;
    TextureManager* cache = TextureManager::getInstance();
    texture = cache->findTexture(cacheName.c_str());
    // A new name has no image yet: ask again for the name, then upload.
    if (texture == TextureManager::NEW_TEXTURE) {
        texture = cache->findTexture(cacheName.c_str());
        upload(texture, surface, up);
    }
    SDL_FreeSurface(surface);

    xOffset = static_cast<float>(width / 2);
    yOffset = static_cast<float>(height / 2);
    return true;
}

void CImage::draw() { drawQuad(xTexOffset, yTexOffset, xTexOffset + 1, yTexOffset + 1, scale); }

void CImage::drawQuad(float u1, float v1, float u2, float v2, float xScale) {
    if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);

    // Rotation and scale act about the pivot (xOffset, yOffset), which lands
    // at (x + xOffset, y + yOffset).
    glPushMatrix();
    glTranslatef(xOffset, yOffset, 0);
    glTranslatef(x, y, 0);
    glRotatef(rotation, 0, 0, 1);
    glScalef(xScale, scale, 1);
    glTranslatef(-xOffset, -yOffset, 0);

    glBegin(GL_QUADS);
    glTexCoord2f(u1, v1);
    glVertex3f(0, 0, 0);
    glTexCoord2f(u2, v1);
    glVertex3f(static_cast<float>(width), 0, 0);
    glTexCoord2f(u2, v2);
    glVertex3f(static_cast<float>(width), static_cast<float>(height), 0);
    glTexCoord2f(u1, v2);
    glVertex3f(0, static_cast<float>(height), 0);
    glEnd();

    glPopMatrix();
}
