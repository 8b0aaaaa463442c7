#include "CImage.h"
#include "Log.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include "TexRect.h"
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
        quimbara::log(quimbara::LogLevel::Warning,
                      "Warning: " + std::string(nomeArq) + " is " + std::to_string(surface->w) +
                          " x " + std::to_string(surface->h) +
                          " pixels, larger than the largest texture (" + std::to_string(largest) +
                          ")");
        return false;
    }
    return true;
}

void warnIfNotPowerOfTwo(int w, int h, const char* nomeArq) {
    if (!isPowerOfTwo(w))
        quimbara::log(quimbara::LogLevel::Warning,
                      "Warning: " + std::string(nomeArq) + " width isn't a power of 2!");
    if (!isPowerOfTwo(h))
        quimbara::log(quimbara::LogLevel::Warning,
                      "Warning: " + std::string(nomeArq) + " height isn't a power of 2!");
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

// The surface's colour key, when it has one. Emscripten's SDL (SDL 1.3's
// structures) keeps no key in the pixel format, and its pictures come
// decoded to RGBA by the browser, with no key to report.
bool colourKeyOf(const SDL_Surface* surface, Uint32& key) {
#ifdef __EMSCRIPTEN__
    (void)surface;
    key = 0;
    return false;
#else
    key = surface->format->colorkey;
    return (surface->flags & SDL_SRCCOLORKEY) != 0;
#endif
}

// Expands a surface to tightly packed RGBA bytes. A colour key (how
// SDL_image reports a palette PNG's transparent entry) becomes alpha 0, and
// so does every pixel of the colour rgbKey (0xRRGGBB) when one is given.
void convertToRgba(SDL_Surface* surface, std::vector<Uint8>& out, const Uint32* rgbKey = nullptr) {
    out.resize(static_cast<size_t>(surface->w) * surface->h * 4);
    Uint32 key = 0;
    const bool keyed = colourKeyOf(surface, key);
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

// The line a load writes about the decoded surface's bytes per pixel; a
// cached load writes it from the bytes per pixel the cache recorded.
void writeFormatLine(int bytesPerPixel, const char* nomeArq) {
    if (bytesPerPixel == 4)
        quimbara::log(quimbara::LogLevel::Info, std::string(nomeArq) + " has alpha");
    else if (bytesPerPixel == 3)
        quimbara::log(quimbara::LogLevel::Info, std::string(nomeArq) + " has no alpha");
    else
        quimbara::log(
            quimbara::LogLevel::Warning,
            "Warning: " + std::string(nomeArq) + " is not truecolor..  this will probably break");
}

// Chooses the upload format from the bytes per pixel and the red mask, and
// writes the alpha line or the not-truecolor warning.
void chooseFormat(SDL_Surface* surface, const char* nomeArq, UploadPixels& up) {
    const int nOfColors = surface->format->BytesPerPixel;
    const bool redFirst = surface->format->Rmask == 0x000000FF;
    writeFormatLine(nOfColors, nomeArq);
    up.data = surface->pixels;
    if (nOfColors == 4) {
        up.components = 4;
        up.format = redFirst ? GL_RGBA : GL_BGRA;
    } else if (nOfColors == 3) {
        up.components = 3;
        up.format = redFirst ? GL_RGB : GL_BGR;
    } else {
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

// The internal format to upload with: the component count, as the textures
// have always been made (and report it back); WebGL takes only the
// format's own name (GL_RGBA, GL_RGB), which desktop OpenGL reads alike.
GLint internalFormat(GLint components) {
#ifdef __EMSCRIPTEN__
    return components == 4 ? GL_RGBA : GL_RGB;
#else
    return components;
#endif
}

void upload(GLuint texture, const SDL_Surface* surface, const UploadPixels& up) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Converted pixels are packed rows of 4 bytes, which the default unpack
    // alignment of 4 reads as they are; SDL pads its own rows to 4 bytes too.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat(up.components), surface->w, surface->h, 0,
                 up.format, GL_UNSIGNED_BYTE, up.data);
}

// OpenGL leaves calls without a current context undefined, but the
// libraries the base runs on (glvnd's dispatch and Mesa's own) send them to
// a stub that does nothing and returns null. With any context current, made
// by an SDL window, EGL or OSMesa, glGetString answers the version.
bool openGLContextCurrent() { return glGetString(GL_VERSION) != nullptr; }

// A cached load still refuses a file that can no longer be opened, as a
// decode would; its contents are not read again.
bool fileReadable(const char* nomeArq) {
    std::FILE* file = std::fopen(nomeArq, "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// Decodes the file and, when its name is new to the cache, uploads it; the
// lines follow the decode's steps. Fills `info` and `texture`. False (after
// "Error loading <file>") when the file is refused.
bool decodeAndUpload(const char* nomeArq, const std::string& cacheName, const Uint32* rgbKey,
                     TextureManager::ImageInfo& info, GLuint& texture) {
    SDL_Surface* surface = tgaSizePlausible(nomeArq) ? IMG_Load(nomeArq) : nullptr;
    if (surface == nullptr || !sizeUsable(surface, nomeArq)) {
        if (surface != nullptr) SDL_FreeSurface(surface);
        quimbara::log(quimbara::LogLevel::Error, "Error loading " + std::string(nomeArq));
        return false;
    }
    warnIfNotPowerOfTwo(surface->w, surface->h, nomeArq);
    UploadPixels up;
    chooseFormat(surface, nomeArq, up);
    if (rgbKey) applyColorKey(surface, *rgbKey, up);
    info.width = surface->w;
    info.height = surface->h;
    info.bytesPerPixel = surface->format->BytesPerPixel;

    TextureManager* cache = TextureManager::getInstance();
    texture = cache->findTexture(cacheName.c_str());
    // A new name has no image yet: ask again for the name, then upload.
    if (texture == TextureManager::NEW_TEXTURE) {
        texture = cache->findTexture(cacheName.c_str());
        upload(texture, surface, up);
    }
    cache->setImageInfo(cacheName.c_str(), info);
    SDL_FreeSurface(surface);
    return true;
}

// A load of a name the cache already holds: the same lines as a decode of
// the file, from what the cache recorded at the first decode.
bool reuseCached(const char* nomeArq, const std::string& cacheName,
                 const TextureManager::ImageInfo& info, GLuint& texture) {
    if (!fileReadable(nomeArq)) {
        quimbara::log(quimbara::LogLevel::Error, "Error loading " + std::string(nomeArq));
        return false;
    }
    warnIfNotPowerOfTwo(info.width, info.height, nomeArq);
    writeFormatLine(info.bytesPerPixel, nomeArq);
    texture = TextureManager::getInstance()->findTexture(cacheName.c_str());
    return true;
}

}  // namespace

bool CImage::loadImage(const char* nomeArq) {
    if (!openGLContextCurrent()) {
        quimbara::log(quimbara::LogLevel::Error,
                      "Error loading " + std::string(nomeArq) + ": no OpenGL context");
        return false;
    }
    const std::string cacheName = colorKeyed ? keyedCacheName(nomeArq, colorKey) : nomeArq;
    const Uint32 rgbKey = colorKey;
    TextureManager::ImageInfo info;
    GLuint loaded = 0;
    const bool ok =
        TextureManager::getInstance()->findImage(cacheName.c_str(), info)
            ? reuseCached(nomeArq, cacheName, info, loaded)
            : decodeAndUpload(nomeArq, cacheName, colorKeyed ? &rgbKey : nullptr, info, loaded);
    if (!ok) return false;
    texture = loaded;
    width = info.width;
    height = info.height;
    xOffset = static_cast<float>(width / 2);
    yOffset = static_cast<float>(height / 2);
    return true;
}

// ---- Batches ----------------------------------------------------------------

namespace {

// Where and how one quad is drawn, as drawQuad's caller placed it.
struct QuadPlacement {
    GLuint texture;
    float width, height;
    float x, y;
    float pivotX, pivotY;
    float xScale, yScale;
    float rotation;  // degrees
};

// One corner of a collected quad, interleaved as glDrawArrays reads it. The
// position is already in eye coordinates (modelview applied), with w kept
// so that any modelview the caller set is applied exactly.
struct BatchVertex {
    GLfloat x, y, z, w;
    GLfloat u, v;
    GLfloat r, g, b, a;
};

// The quads collected since the last flush, all of one texture.
struct Batch {
    bool open = false;
    GLuint texture = 0;
    std::vector<BatchVertex> vertices;
};

Batch batch;

constexpr size_t kCornersPerQuad = 4;
constexpr size_t kBatchVertices = CImage::kBatchQuads * kCornersPerQuad;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// The columns of a 4 x 4 matrix that act on a corner (x, y, 0, 1): the x and
// y axes and the translation.
struct CornerTransform {
    GLfloat xAxis[4], yAxis[4], origin[4];

    void translate(float tx, float ty) {
        for (int i = 0; i < 4; ++i) origin[i] += xAxis[i] * tx + yAxis[i] * ty;
    }
    void rotate(float degrees) {
        const double radians = degrees * kRadiansPerDegree;
        const float c = static_cast<float>(std::cos(radians));
        const float s = static_cast<float>(std::sin(radians));
        for (int i = 0; i < 4; ++i) {
            const float x = xAxis[i], y = yAxis[i];
            xAxis[i] = x * c + y * s;
            yAxis[i] = y * c - x * s;
        }
    }
    void scale(float sx, float sy) {
        for (int i = 0; i < 4; ++i) {
            xAxis[i] *= sx;
            yAxis[i] *= sy;
        }
    }
};

// The current modelview followed by the quad's own steps, in the order the
// immediate path multiplies them in (translate to the pivot and position,
// rotate, scale, translate back), so that unrotated quads land on exactly
// the same coordinates.
CornerTransform placeQuad(const QuadPlacement& q) {
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    CornerTransform t{
        {m[0], m[1], m[2], m[3]}, {m[4], m[5], m[6], m[7]}, {m[12], m[13], m[14], m[15]}};
    t.translate(q.pivotX, q.pivotY);
    t.translate(q.x, q.y);
    if (q.rotation != 0) t.rotate(q.rotation);
    t.scale(q.xScale, q.yScale);
    t.translate(-q.pivotX, -q.pivotY);
    return t;
}

// Client arrays read the interleaved vertices; every other array the caller
// may have enabled is turned off so that glDrawArrays reads none of them.
void pointArraysAt(const BatchVertex* v) {
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(BatchVertex), &v->u);
    glColorPointer(4, GL_FLOAT, sizeof(BatchVertex), &v->r);
}

// Draws the collected quads in one call. Their positions already hold the
// modelview, so it is identity while they are drawn; the colour, which a
// colour array leaves undefined, and the matrix mode are put back.
void drawCollected() {
    if (batch.vertices.empty()) return;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    GLint matrixMode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    if (!glIsEnabled(GL_TEXTURE_2D)) glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, batch.texture);

    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    pointArraysAt(batch.vertices.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(batch.vertices.size()));
    glPopClientAttrib();

    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
    glColor4fv(colour);
    batch.vertices.clear();
}

// Appends the quad's four corners, in the immediate path's order, with the
// current colour. A quad of another texture, or one that would overfill the
// arrays, first draws what is collected.
void collectQuad(const QuadPlacement& q, const TexRect& uv) {
    if (q.texture != batch.texture || batch.vertices.size() >= kBatchVertices) drawCollected();
    batch.texture = q.texture;
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    const CornerTransform t = placeQuad(q);
    const float corners[kCornersPerQuad][4] = {{0, 0, uv.u1, uv.v1},
                                               {q.width, 0, uv.u2, uv.v1},
                                               {q.width, q.height, uv.u2, uv.v2},
                                               {0, q.height, uv.u1, uv.v2}};
    for (const auto& c : corners) {
        BatchVertex v;
        GLfloat* position = &v.x;
        for (int i = 0; i < 4; ++i)
            position[i] = t.xAxis[i] * c[0] + t.yAxis[i] * c[1] + t.origin[i];
        v.u = c[2];
        v.v = c[3];
        v.r = colour[0];
        v.g = colour[1];
        v.b = colour[2];
        v.a = colour[3];
        batch.vertices.push_back(v);
    }
}

}  // namespace

void CImage::beginBatch() {
    if (batch.open) return;
    batch.open = true;
    batch.vertices.reserve(kBatchVertices);
}

void CImage::flushBatch() { drawCollected(); }

void CImage::endBatch() {
    if (!batch.open) return;
    drawCollected();
    batch.open = false;
}

bool CImage::inBatch() { return batch.open; }

// ---- Drawing ----------------------------------------------------------------

void CImage::draw() { drawQuad(xTexOffset, yTexOffset, xTexOffset + 1, yTexOffset + 1, scale); }

void CImage::drawQuad(float u1, float v1, float u2, float v2, float xScale) {
    if (batch.open) {
        collectQuad(QuadPlacement{texture, static_cast<float>(width), static_cast<float>(height), x,
                                  y, xOffset, yOffset, xScale, scale, rotation},
                    TexRect{u1, v1, u2, v2});
        return;
    }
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
