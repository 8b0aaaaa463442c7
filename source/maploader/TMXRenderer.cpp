#include "TMXRenderer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <SDL/SDL_image.h>

#include "GlTransform.h"
#include "Log.h"
#include "MapPainter.h"

// The sink the painter's quads go to: OpenGL 1.1's on the desktop; in the
// browser's build, which defines QUIMBARA_WEBGL_LOADER_SINK, WebGL's own
// shaders and buffers (web/loader/).
#ifdef QUIMBARA_WEBGL_LOADER_SINK
#include "WebGlQuadSink.h"
using LoaderSink = quimbara::WebGlQuadSink;
#else
#include "GlQuadSink.h"
using LoaderSink = quimbara::GlQuadSink;
#endif

namespace {

// Loads an image as a sheet of frames, with its transparent colour.
bool loadSheet(CMultiImage& sheet, const TMXImage& image, int w, int h, int spacing, int margin,
               int columns, int rows) {
    if (image.trans) sheet.setColorKey(*image.trans);
    const bool loaded = sheet.loadMultiImage(image.path.c_str(), w, h, spacing, spacing, margin,
                                             margin, columns, rows, columns * rows);
    sheet.clearColorKey();
    return loaded;
}

int clampToInt(double v) {
    if (!(v == v)) return 0;
    return static_cast<int>(std::clamp(v, double(INT_MIN / 2), double(INT_MAX / 2)));
}

// The rectangle of the current drawing coordinates (the modelview's) that
// the viewport shows, from the current matrices; false when they do not
// map the plane onto the window as a flat picture (a perspective, or a
// plane seen edge-on), since the rectangle then says nothing.
bool windowRect(double& x, double& y, double& width, double& height) {
    double m[16];
    quimbara::currentTransform(m);
    // A point (px, py) lands at (m0 px + m4 py + m12, m1 px + m5 py + m13)
    // in normalised coordinates when its w stays 1.
    if (m[3] != 0 || m[7] != 0 || m[15] != 1) return false;
    const double det = m[0] * m[5] - m[4] * m[1];
    if (!(std::abs(det) > 1e-12)) return false;
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (double nx : {-1.0, 1.0})
        for (double ny : {-1.0, 1.0}) {
            const double dx = nx - m[12], dy = ny - m[13];
            const double px = (m[5] * dx - m[4] * dy) / det, py = (m[0] * dy - m[1] * dx) / det;
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) ||
        !std::isfinite(bottom))
        return false;
    x = left, y = top, width = right - left, height = bottom - top;
    return true;
}

float channel(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255; }

// Sets the current colour to itself times (r, g, b, a) until destroyed.
class ColourScope {
public:
    ColourScope(float r, float g, float b, float a) {
        glGetFloatv(GL_CURRENT_COLOR, saved_);
        glColor4f(saved_[0] * r, saved_[1] * g, saved_[2] * b, saved_[3] * a);
    }
    ~ColourScope() { glColor4fv(saved_); }
    ColourScope(const ColourScope&) = delete;
    ColourScope& operator=(const ColourScope&) = delete;

private:
    GLfloat saved_[4];
};

// Whether an untextured quad of that alpha writes its colour unchanged, as a
// clear does: nothing but blending (the usual kind, with an opaque colour)
// may act on its fragments, and it must not be culled.
bool fillsAsPlainWrite(GLfloat alpha) {
    for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_LIGHTING, GL_FOG,
                        GL_CULL_FACE, GL_COLOR_LOGIC_OP, GL_POLYGON_STIPPLE})
        if (glIsEnabled(test)) return false;
    GLint modes[2];
    glGetIntegerv(GL_POLYGON_MODE, modes);
    if (modes[0] != GL_FILL || modes[1] != GL_FILL) return false;
    if (!glIsEnabled(GL_BLEND)) return true;
    GLint source = 0, destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    return alpha == 1 && source == GL_SRC_ALPHA && destination == GL_ONE_MINUS_SRC_ALPHA;
}

// The first pixel whose centre lies at or right of an edge at window
// coordinate `edge`; false when a centre lies too near the edge to be sure
// which side the rasteriser puts it on.
bool firstPixelFrom(double edge, int& pixel) {
    const double centre = edge - 0.5;
    if (!(std::abs(centre - std::round(centre)) > 1e-3)) return false;
    pixel = clampToInt(std::ceil(centre));
    return true;
}

// Clears the pixels a quad over the rectangle of map pixels would cover,
// with that colour; false, having done nothing, when the current matrices
// do not map the rectangle onto the window as an upright rectangle whose
// pixels are certain.
bool clearPictureRect(const TMXPixelRect& r, const GLfloat colour[4]) {
    double m[16];
    quimbara::currentTransform(m);
    // Upright and flat: x and y scale and move apart, depth is a constant
    // inside the clip volume, w stays 1.
    if (m[1] != 0 || m[4] != 0 || m[2] != 0 || m[6] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1 ||
        !(std::abs(m[14]) <= 1))
        return false;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto window = [&](double p, int axis) {
        const double ndc = m[axis * 5] * p + m[12 + axis];
        return viewport[axis] + (ndc + 1) / 2 * viewport[axis + 2];
    };
    const double x0 = window(r.x, 0), x1 = window(double(r.x) + r.width, 0);
    const double y0 = window(r.y, 1), y1 = window(double(r.y) + r.height, 1);
    int box[4];  // left, bottom, right, top (exclusive)
    if (!firstPixelFrom(std::min(x0, x1), box[0]) || !firstPixelFrom(std::max(x0, x1), box[2]) ||
        !firstPixelFrom(std::min(y0, y1), box[1]) || !firstPixelFrom(std::max(y0, y1), box[3]))
        return false;
    // Nothing outside the viewport is drawn, nor outside a scissor box.
    box[0] = std::max(box[0], viewport[0]), box[1] = std::max(box[1], viewport[1]);
    box[2] = std::min(box[2], viewport[0] + viewport[2]);
    box[3] = std::min(box[3], viewport[1] + viewport[3]);
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST);
    GLint scissor[4];
    glGetIntegerv(GL_SCISSOR_BOX, scissor);
    if (scissored) {
        box[0] = std::max(box[0], scissor[0]), box[1] = std::max(box[1], scissor[1]);
        box[2] = std::min(box[2], scissor[0] + scissor[2]);
        box[3] = std::min(box[3], scissor[1] + scissor[3]);
    }
    if (box[0] >= box[2] || box[1] >= box[3]) return true;
    GLfloat clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    if (!scissored) glEnable(GL_SCISSOR_TEST);
    glScissor(box[0], box[1], box[2] - box[0], box[3] - box[1]);
    glClearColor(colour[0], colour[1], colour[2], colour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    if (!scissored) glDisable(GL_SCISSOR_TEST);
    return true;
}

// Fills a texture with an in-memory picture as RGBA8, sampled nearest and
// clamped like the map's pictures, leaving the texture that was bound so.
void uploadMemoryPicture(GLuint texture, const quimbara::MemoryPicture& picture) {
    std::vector<uint8_t> rgba;
    quimbara::memoryPictureRgba(picture, rgba);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool empty = rgba.empty();
    const uint8_t blank[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, empty ? 1 : picture.width, empty ? 1 : picture.height,
                 0, GL_RGBA, GL_UNSIGNED_BYTE, empty ? blank : rgba.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

}  // namespace

// The textures the renderer loaded, for the painter: an image is known by
// the file it was loaded from and its transparent colour, a texture's size
// is the decoded picture's.
struct TMXRenderer::Textures : quimbara::TextureSource {
    using Key = std::pair<std::string, int64_t>;
    std::map<Key, GLuint> byImage;
    std::map<GLuint, std::pair<int, int>> sizes;

    static Key keyOf(const TMXImage& image) {
        return {image.path, image.trans ? int64_t(*image.trans) : -1};
    }
    void add(const TMXImage& image, GLuint texture) {
        byImage[keyOf(image)] = texture;
        sizes[texture] = {image.decodedWidth, image.decodedHeight};
    }
    quimbara::TextureId texture(const TMXImage& image) override {
        const auto found = byImage.find(keyOf(image));
        return found != byImage.end() ? found->second : 0;
    }
    bool size(quimbara::TextureId texture, int& width, int& height) const override {
        const auto found = sizes.find(texture);
        if (found == sizes.end()) return false;
        width = found->second.first;
        height = found->second.second;
        return true;
    }
    // In-memory pictures are textures of their own, made on first need and
    // filled again when the picture's version changes.
    quimbara::TextureId memoryTexture(uint64_t key,
                                      const quimbara::MemoryPicture& picture) override {
        auto found = byMemoryKey.find(key);
        if (found == byMemoryKey.end()) {
            GLuint made = 0;
            glGenTextures(1, &made);
            if (made == 0) return 0;
            found = byMemoryKey.emplace(key, std::make_pair(made, picture.version + 1)).first;
        }
        auto& [texture, version] = found->second;
        if (version != picture.version) {
            uploadMemoryPicture(texture, picture);
            sizes[texture] = {picture.width, picture.height};
            version = picture.version;
        }
        return texture;
    }
    ~Textures() override {
        for (const auto& entry : byMemoryKey) glDeleteTextures(1, &entry.second.first);
    }
    // Texture and the version its pixels are of, by key.
    std::map<uint64_t, std::pair<GLuint, uint64_t>> byMemoryKey;
};

TMXRenderer::TMXRenderer(std::unique_ptr<CMultiImage> firstSheet)
    : m_FirstSheet(std::move(firstSheet)),
      m_Textures(new Textures()),
      m_Painter(new quimbara::MapPainter()) {}

TMXRenderer::~TMXRenderer() {}

void TMXRenderer::setTextSetter(quimbara::TextSetter* setter) { m_Painter->setTextSetter(setter); }

bool TMXRenderer::loadTilesetImage(const TMXTileset& tileset, size_t index) {
    CMultiImage* sheet = m_FirstSheet.get();
    if (index != 0 || sheet == nullptr) {
        m_Images.emplace_back(new CMultiImage());
        sheet = static_cast<CMultiImage*>(m_Images.back().get());
    }
    const int rows = tileset.columns > 0 ? tileset.tileCount / tileset.columns : 0;
    const bool loaded = loadSheet(*sheet, tileset.image, tileset.tileWidth, tileset.tileHeight,
                                  tileset.spacing, tileset.margin, tileset.columns, rows);
    if (loaded) m_Textures->add(tileset.image, sheet->getTexture());
    return loaded || tileset.tileCount == 0;
}

bool TMXRenderer::loadImages(const TMXMap& map, std::string& problem) {
    if (quimbara::loadOtherPictures(map, *this, problem)) return true;
    quimbara::log(quimbara::LogLevel::Warning, "Warning: " + problem);
    return false;
}

bool TMXRenderer::loadTileImage(const TMXImage& image) {
    std::unique_ptr<CMultiImage> sheet(new CMultiImage());
    if (!loadSheet(*sheet, image, image.width, image.height, 0, 0, 1, 1)) return false;
    m_Textures->add(image, sheet->getTexture());
    m_Images.push_back(std::move(sheet));
    return true;
}

bool TMXRenderer::loadLayerImage(const TMXImage& image) {
    std::unique_ptr<CImage> picture(new CImage());
    if (image.trans) picture->setColorKey(*image.trans);
    if (!picture->loadImage(image.path.c_str())) return false;
    m_Textures->add(image, picture->getTexture());
    m_Images.push_back(std::move(picture));
    return true;
}

bool TMXRenderer::measureImage(const std::string& path, int& width, int& height) {
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) return false;
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    return true;
}

void TMXRenderer::prepare(const TMXMap& map) {
    m_Map = &map;
    m_Painter->prepare(map, *m_Textures);
}

void TMXRenderer::release() {
    m_Painter->releaseTextures();
    m_Images.clear();
    m_FirstSheet.reset();
}

void TMXRenderer::advanceAnimations(int elapsedMs) { m_Painter->advanceAnimations(elapsedMs); }

TMXPixelRect TMXRenderer::pixelBounds() const { return m_Painter->pixelBounds(); }

const TMXGeometry& TMXRenderer::geometry() const { return m_Painter->geometry(); }

// ---------------------------------------------------------------------------
// Drawing

// The first sheet's settings, as the caller left them, go with every draw.
void TMXRenderer::passFirstSheetLook() {
    quimbara::SheetLook look;
    look.scale = m_FirstSheet->getScale();
    look.rotation = m_FirstSheet->getRotation();
    look.mirror = m_FirstSheet->isMirror() != 0;
    look.pivotX = m_FirstSheet->getXOffset();
    look.pivotY = m_FirstSheet->getYOffset();
    look.texOffsetX = m_FirstSheet->getXTexOffset();
    look.texOffsetY = m_FirstSheet->getYTexOffset();
    m_Painter->setFirstSheetLook(look);
}

// Hands `paint` a sink, the view (if any) and the part of the plane the
// window shows (if known), with the first sheet's look passed on.
template <typename Paint>
void TMXRenderer::paintWith(const double* view, Paint paint) {
    if (m_Map == nullptr || m_FirstSheet == nullptr) return;
    passFirstSheetLook();
    quimbara::PaintRect viewRect, window;
    if (view != nullptr) viewRect = {view[0], view[1], view[2], view[3]};
    const bool windowKnown = windowRect(window.x, window.y, window.width, window.height);
    LoaderSink sink;
    paint(sink, view != nullptr ? &viewRect : nullptr, windowKnown ? &window : nullptr);
}

void TMXRenderer::paint(const double* view, int first, int last) {
    paintWith(view, [&](quimbara::QuadSink& sink, const quimbara::PaintRect* viewRect,
                        const quimbara::PaintRect* window) {
        m_Painter->paint(sink, viewRect, window, first, last);
    });
}

void TMXRenderer::paint(const double* view, const quimbara::LayerSpan& span) {
    paintWith(view, [&](quimbara::QuadSink& sink, const quimbara::PaintRect* viewRect,
                        const quimbara::PaintRect* window) {
        m_Painter->paintSpan(sink, viewRect, window, span);
    });
}

void TMXRenderer::drawAll() { paint(nullptr, 0, INT_MAX); }

void TMXRenderer::drawView(double x, double y, double width, double height) {
    drawViewLayers(0, INT_MAX, x, y, width, height);
}

void TMXRenderer::drawViewLayers(int first, int last, double x, double y, double width,
                                 double height) {
    if (!(width > 0) || !(height > 0)) return;
    const double view[4] = {x, y, width, height};
    paint(view, first, last);
}

bool TMXRenderer::drawViewBetween(const std::string& first, const std::string& last, double x,
                                  double y, double width, double height) {
    quimbara::LayerSpan span;
    if (!m_Painter->findSpan(first, last, span)) return false;
    if (!(width > 0) || !(height > 0)) return true;
    const double view[4] = {x, y, width, height};
    paint(view, span);
    return true;
}

void TMXRenderer::drawTileLayer(const TMXLayer& layer) {
    if (m_Map == nullptr || m_FirstSheet == nullptr) return;
    passFirstSheetLook();
    LoaderSink sink;
    m_Painter->paintTileLayer(sink, layer);
}

void TMXRenderer::drawBackground() {
    if (m_Map == nullptr || !m_Map->backgroundColor) return;
    CImage::flushBatch();
    const uint32_t colour = *m_Map->backgroundColor;
    const TMXPixelRect r = pixelBounds();
    GLfloat fill[4];
    glGetFloatv(GL_CURRENT_COLOR, fill);
    fill[0] *= channel(colour, 16), fill[1] *= channel(colour, 8), fill[2] *= channel(colour, 0);
    fill[3] *= channel(colour, 24);
    // A clear of the pixels the quad would cover costs almost nothing where
    // the blended quad costs a whole fill; it is taken whenever it writes
    // the very same pixels.
    if (fillsAsPlainWrite(fill[3]) && clearPictureRect(r, fill)) return;
    const bool textured = glIsEnabled(GL_TEXTURE_2D);
    if (textured) glDisable(GL_TEXTURE_2D);
    {
        const ColourScope scope(channel(colour, 16), channel(colour, 8), channel(colour, 0),
                                channel(colour, 24));
        glBegin(GL_QUADS);
        glVertex2i(r.x, r.y);
        glVertex2i(r.x + r.width, r.y);
        glVertex2i(r.x + r.width, r.y + r.height);
        glVertex2i(r.x, r.y + r.height);
        glEnd();
    }
    if (textured) glEnable(GL_TEXTURE_2D);
}
