#ifndef QUIMBARA_QUADSINK_H
#define QUIMBARA_QUADSINK_H

#include <cstdint>
#include <vector>

#include "../maploader/TMXImage.h"

// What the map painter hands to a backend, and what it asks of one: plain
// values only, so that the painter needs no graphics library and any
// backend (OpenGL 1.1, shaders, a 2D renderer, a test that records) can
// draw what it decides.
namespace quimbara {

// A backend's name for a texture; 0 names none.
using TextureId = uint32_t;

// Where a map's images come from. The painter asks once for each image the
// map names and never loads anything itself.
class TextureSource {
public:
    virtual ~TextureSource() = default;
    // The texture of an image (a tileset's sheet, a collection tile's
    // picture, an image layer's picture, with its transparent colour); 0
    // when it cannot be had.
    virtual TextureId texture(const TMXImage& image) = 0;
    // The size of a texture's picture in pixels; false for an unknown one.
    virtual bool size(TextureId texture, int& width, int& height) const = 0;
};

// One textured quad. Its corners are, in this order, the picture's top-left,
// top-right, bottom-right and bottom-left as placed, with the texture
// coordinates each shows (flips are in the coordinates). Most quads stand
// where their corners say; a turned one has its corners about an origin,
// turned about it clockwise (y down) by `rotation` degrees and then moved
// there, which a backend applies as one transform.
struct PaintQuad {
    TextureId texture = 0;
    float x[4] = {}, y[4] = {};
    float u[4] = {}, v[4] = {};
    // Tint times opacity, composed through the layer's groups.
    float colour[4] = {1, 1, 1, 1};
    double originX = 0, originY = 0;
    double rotation = 0;

    bool placedByOrigin() const { return originX != 0 || originY != 0 || rotation != 0; }
};

// Quads compiled once and drawn many times: a block of a tile layer's cells.
// Corners and texture coordinates are packed as a backend's vertex arrays
// want them (x, y and u, v for each of a quad's four corners, in PaintQuad's
// order); runs of quads sharing a texture follow in drawing order. None is
// turned. `version` is a number no other block's contents have had in the
// process (it is new when a block is compiled and whenever its texture
// coordinates change, an animated tile moving on), so a backend that keeps
// copies of blocks knows, with the block's address, when to renew them.
struct QuadBlock {
    struct Run {
        TextureId texture;
        int firstQuad;
        int quads;
    };
    std::vector<float> positions;
    std::vector<float> texCoords;
    std::vector<Run> runs;
    uint64_t version = 0;
};

// A block version never handed out before in the process.
uint64_t freshBlockVersion();

// Adds a quad that is not turned after a block's quads, in a run of its
// texture (a new run when the last one has another).
void appendQuad(QuadBlock& block, const PaintQuad& quad);

// Where the painter's quads go, layer by layer, in drawing order.
class QuadSink {
public:
    virtual ~QuadSink() = default;
    // What follows, until endLayer, belongs to one layer moved by (moveX,
    // moveY) map pixels (its offset and parallax).
    virtual void beginLayer(double moveX, double moveY) = 0;
    virtual void quad(const PaintQuad& quad) = 0;
    // A compiled block, every quad in `colour` (r, g, b, a).
    virtual void block(const QuadBlock& block, const float colour[4]) = 0;
    virtual void endLayer() = 0;
};

}  // namespace quimbara

#endif
