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

/// A backend's name for a texture; 0 names none.
using TextureId = uint32_t;

/// A picture the program makes in memory rather than reads from a file (a
/// glyph atlas), handed to a backend to show as a texture.
struct MemoryPicture {
    /// How its pixels are stored: Coverage is one byte a pixel, shown as
    /// white with that alpha (a tint colours it); Rgba is four bytes a
    /// pixel, R, G, B and straight (not premultiplied) alpha.
    enum class Format {
        Coverage,  ///< One byte a pixel: white with that alpha.
        Rgba       ///< Four bytes a pixel: R, G, B, straight alpha.
    };
    Format format = Format::Coverage;  ///< How `pixels` is stored.
    int width = 0;                     ///< Columns.
    int height = 0;                    ///< Rows.
    const uint8_t* pixels = nullptr;   ///< Rows from the top, packed with no gap.
    /// Changes whenever the pixels or the size change, so that a backend
    /// uploads the picture again only then.
    uint64_t version = 0;
};

/// A picture's pixels as straight RGBA8 (a coverage byte c becoming white
/// with alpha c); empty for a picture with no pixels.
void memoryPictureRgba(const MemoryPicture& picture, std::vector<uint8_t>& rgba);

/// Where a map's images come from. The painter asks once for each image the
/// map names and never loads anything itself.
class TextureSource {
public:
    virtual ~TextureSource() = default;
    /// The texture of an image (a tileset's sheet, a collection tile's
    /// picture, an image layer's picture, with its transparent colour); 0
    /// when it cannot be had.
    virtual TextureId texture(const TMXImage& image) = 0;
    /// The size of a texture's picture in pixels; false for an unknown one.
    virtual bool size(TextureId texture, int& width, int& height) const = 0;
    /// The texture showing an in-memory picture, kept under `key` (a number
    /// the caller gives each of its pictures, such as the address of what
    /// holds it): the same key gives the same texture, whose pixels are
    /// uploaded again only when the picture's version differs from the one
    /// last given (sampled nearest, clamped to its edges, as a map's
    /// pictures are). 0 when it cannot be had.
    virtual TextureId memoryTexture(uint64_t key, const MemoryPicture& picture) = 0;
};

/// One textured quad. Its corners are, in this order, the picture's top-left,
/// top-right, bottom-right and bottom-left as placed, with the texture
/// coordinates each shows (flips are in the coordinates). Most quads stand
/// where their corners say; a turned one has its corners about an origin,
/// turned about it clockwise (y down) by `rotation` degrees and then moved
/// there, which a backend applies as one transform.
struct PaintQuad {
    /// The texture the quad shows.
    TextureId texture = 0;
    /// The corners, in map pixels (about the origin for a turned quad).
    ///@{
    float x[4] = {}, y[4] = {};
    ///@}
    /// The texture coordinates each corner shows (fractions of the texture).
    ///@{
    float u[4] = {}, v[4] = {};
    ///@}
    /// Tint times opacity, composed through the layer's groups.
    float colour[4] = {1, 1, 1, 1};
    /// Where a turned quad's origin is placed, in map pixels.
    ///@{
    double originX = 0, originY = 0;
    ///@}
    /// The quad's turn about its origin, in degrees clockwise.
    double rotation = 0;

    /// True when the quad is placed through its origin and turn.
    bool placedByOrigin() const { return originX != 0 || originY != 0 || rotation != 0; }
};

/// Quads compiled once and drawn many times: a block of a tile layer's cells.
/// Corners and texture coordinates are packed as a backend's vertex arrays
/// want them (x, y and u, v for each of a quad's four corners, in PaintQuad's
/// order); runs of quads sharing a texture follow in drawing order. None is
/// turned. `version` is a number no other block's contents have had in the
/// process (it is new when a block is compiled and whenever its texture
/// coordinates change, an animated tile moving on), so a backend that keeps
/// copies of blocks knows, with the block's address, when to renew them.
struct QuadBlock {
    /// A run of quads sharing a texture, in drawing order.
    struct Run {
        /// The texture the run's quads show.
        TextureId texture;
        /// The run's first quad, counted from the block's first.
        int firstQuad;
        /// How many quads the run holds.
        int quads;
    };
    /// x and y of every corner, four corners a quad.
    std::vector<float> positions;
    /// u and v of every corner, as positions.
    std::vector<float> texCoords;
    /// The runs, in drawing order.
    std::vector<Run> runs;
    /// A number new whenever the block's contents change (see above).
    uint64_t version = 0;
};

/// A block version never handed out before in the process.
uint64_t freshBlockVersion();

/// Adds a quad that is not turned after a block's quads, in a run of its
/// texture (a new run when the last one has another).
void appendQuad(QuadBlock& block, const PaintQuad& quad);

/// Where the painter's quads go, layer by layer, in drawing order.
class QuadSink {
public:
    virtual ~QuadSink() = default;
    /// What follows, until endLayer, belongs to one layer moved by (moveX,
    /// moveY) map pixels (its offset and parallax).
    virtual void beginLayer(double moveX, double moveY) = 0;
    /// A quad of the layer, in drawing order.
    virtual void quad(const PaintQuad& quad) = 0;
    /// A compiled block, every quad in `colour` (r, g, b, a).
    virtual void block(const QuadBlock& block, const float colour[4]) = 0;
    /// The layer begun last is complete.
    virtual void endLayer() = 0;
};

}  // namespace quimbara

#endif
