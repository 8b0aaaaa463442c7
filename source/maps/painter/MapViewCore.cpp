#include "MapViewCore.h"

#include <utility>

namespace quimbara {

// A view's pictures of one map: the backend's textures, and the painter
// that decides what is drawn with them. The painter refers to the
// textures: declared last, it is destroyed first.
class MapViewCore::Pictures : public MapPictures {
public:
    Pictures(std::unique_ptr<MapTextures> textures, TextSetter* setter)
        : m_Textures(std::move(textures)) {
        m_Painter.setTextSetter(setter);
    }

    // A sheet that cannot be loaded is forgiven when its tileset has no
    // tiles to draw.
    bool loadTilesetImage(const TMXTileset& tileset, size_t) override {
        return m_Textures->load(tileset.image) || tileset.tileCount == 0;
    }
    bool loadTileImage(const TMXImage& image) override { return m_Textures->load(image); }
    bool loadLayerImage(const TMXImage& image) override { return m_Textures->load(image); }
    void prepare(const TMXMap& map) override { m_Painter.prepare(map, *m_Textures); }

    MapTextures& textures() const { return *m_Textures; }
    MapPainter& painter() { return m_Painter; }

private:
    std::unique_ptr<MapTextures> m_Textures;
    MapPainter m_Painter;
};

MapViewCore::MapViewCore() = default;

MapViewCore::~MapViewCore() = default;

MapViewCore::Pictures* MapViewCore::pictures() const {
    return static_cast<Pictures*>(m_Core.pictures());
}

// The views write only warnings: the reader's lines are the seed's
// loader's.
bool MapViewCore::load(const std::string& path, std::unique_ptr<MapTextures> textures) {
    std::unique_ptr<Pictures> pictures;
    if (textures) pictures.reset(new Pictures(std::move(textures), m_TextSetter));
    return m_Core.load(path, std::move(pictures), false);
}

// Visibility is the one thing of the map the painter lets change.
bool MapViewCore::setLayerVisible(const std::string& name, bool visible) {
    return m_Core.setLayerVisible(name, visible);
}

TMXPixelRect MapViewCore::pixelBounds() const {
    return pictures() != nullptr ? pictures()->painter().pixelBounds() : TMXPixelRect();
}

MapTextures* MapViewCore::textures() const {
    return pictures() != nullptr ? &pictures()->textures() : nullptr;
}

void MapViewCore::update(int elapsedMs) {
    if (pictures() != nullptr) pictures()->painter().advanceAnimations(elapsedMs);
}

// The target shows exactly the view, which bounds the copies of a repeated
// image layer too.
void MapViewCore::paint(QuadSink& sink, int first, int last, double viewX, double viewY,
                        double viewW, double viewH) {
    if (pictures() == nullptr || !(viewW > 0) || !(viewH > 0)) return;
    const PaintRect view{viewX, viewY, viewW, viewH};
    pictures()->painter().paint(sink, &view, &view, first, last);
}

bool MapViewCore::findSpan(const std::string& first, const std::string& last,
                           LayerSpan& span) const {
    return pictures() != nullptr && pictures()->painter().findSpan(first, last, span);
}

void MapViewCore::paintSpan(QuadSink& sink, const LayerSpan& span, double viewX, double viewY,
                            double viewW, double viewH) {
    if (pictures() == nullptr || !(viewW > 0) || !(viewH > 0)) return;
    const PaintRect view{viewX, viewY, viewW, viewH};
    pictures()->painter().paintSpan(sink, &view, &view, span);
}

void MapViewCore::paintPicture(QuadSink& sink, const PaintRect& window) {
    if (pictures() != nullptr) pictures()->painter().paint(sink, nullptr, &window);
}

}  // namespace quimbara
