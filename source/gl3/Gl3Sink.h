#ifndef QUIMBARA_GL3SINK_H
#define QUIMBARA_GL3SINK_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Gl3Api.h"
#include "QuadSink.h"

// Draws the map painter's quads on OpenGL 3.3 core, OpenGL ES 2 or WebGL:
// each compiled block from static vertex buffers of its own, kept while the
// block keeps its version; every other quad (turned ones transformed here)
// gathered into one dynamic buffer and drawn per run of one texture.
// Blending is source-over by source alpha for colours and by coverage for
// alpha (so colours on a transparent target come out premultiplied by
// alpha).
//
// Quads are two triangles each, through one shared index buffer. A block
// whose tiles are all upright rectangles on whole pixels showing their
// texels one to one is drawn as point sprites instead, one vertex a tile:
// the renderer sets a point up for far less than two triangles. Its points
// are squares the size of a tile's longer side, with its top-left corner at
// the tile's; the fragments outside the tile's own rectangle are discarded,
// and the texture coordinates follow the tile's flips. Sprites are used only
// while one map pixel is one target pixel on whole pixels (the view's
// projection) and the viewport can be doubled: a point whose centre leaves
// the clip volume is dropped whole, so the viewport is made twice as large
// about its centre (the projection halved to match, which changes no
// rounding) and the scissor box keeps the drawing inside the caller's.
//
// A block drawn as sprites whose tiles also lie on one lattice (one size,
// a cell each) and fill at least half of it is drawn as a grid instead:
// one rectangle per run of one texture, with a small texture of its cells
// (which texel each cell's tile starts at, and its flips) from which the
// fragment shader finds each pixel's texel. Its vertices are four a run,
// whatever the number of tiles, so the caller's thread (where a software
// renderer shades vertices and sets primitives up) does next to nothing;
// the pixels' work, done by the renderer's own threads, grows a little.
//
// It is made, used and destroyed with one context current.
namespace quimbara {

// Compiles and links a shader pair for the current context, each body after
// the sink's version prefix (GLSL 3.30 core, or GLSL ES 1.00 on ES and
// WebGL: ATTRIBUTE, VARYING and FRAGMENT_COLOUR name what differs), with
// a_position at attribute 0; 0, with the reason in `problem`, on failure.
GLuint linkGl3Program(const char* vertexBody, const char* fragmentBody, std::string& problem);

class Gl3Sink : public QuadSink {
public:
    // Where a block's tiles lie, in its layer's map pixels: its edges, its
    // tiles' longest side, and for each tile the lowest bottom edge of the
    // tiles of its run up to it and the highest top edge of the tiles of
    // its run from it on.
    struct TileSpan {
        float left = 0, right = 0, top = 0, bottom = 0;
        float largestSide = 0;
        std::vector<float> bottomsSoFar, topsFromHere;
    };

    Gl3Sink();
    ~Gl3Sink() override;
    Gl3Sink(const Gl3Sink&) = delete;
    Gl3Sink& operator=(const Gl3Sink&) = delete;

    // Whether the quads' shader pair compiled and linked; problem() says
    // why not.
    bool ready() const { return m_Quads.id != 0; }
    const std::string& problem() const { return m_Problem; }

    // Starts a frame's drawing: map pixel (x, y) at the origin of
    // `projection` (column-major, to clip space), its program, buffers and
    // blending set. `textures` tells the size of the quads' textures (none:
    // no point sprites).
    void begin(const float projection[16], double originX, double originY,
               const TextureSource* textures);
    // The same through a camera's matrix (`place`, column-major, map pixels
    // to the projection's units): each layer's transform is the projection
    // times `place` moved by the layer, multiplied in float in the order
    // OpenGL 1.1 takes glTranslate and the projection, so that what is
    // drawn lands where TMXLoader's quads land under Camera2D::apply().
    void begin(const float projection[16], const float place[16], const TextureSource* textures);
    // Draws what waits and gives the caller back its viewport, scissor and
    // point state.
    void end();
    // Forgets every block's buffer (a new map).
    void dropBlocks();

    void beginLayer(double moveX, double moveY) override;
    void quad(const PaintQuad& quad) override;
    void block(const QuadBlock& block, const float colour[4]) override;
    void endLayer() override;

private:
    struct Program {
        GLuint id = 0;
        GLint transformAt = -1;
        GLint colourAt = -1;                 // the tiles' one colour (quads have theirs per vertex)
        GLint gridAt = -1, gridSizeAt = -1;  // a lattice's place and sizes (grids only)
        bool transformSet = false;           // holds the current transform
    };
    // A block whose tiles lie on one lattice: its cells, one texture of
    // them per run (see the grid shader), and the rectangle they cover.
    struct Grid {
        struct Run {
            GLuint cells = 0;
            TextureId texture = 0;
            int width = 0, height = 0;  // the picture's
        };
        float left = 0, top = 0, tileWidth = 0, tileHeight = 0;
        int columns = 0, rows = 0;
        GLuint corners = 0;
        std::vector<Run> runs;
    };
    // A block's copies: its quads as triangles' corners, and its tiles as
    // point sprites when it can be drawn so (`sprites` false when not),
    // each made when first needed for the block's version.
    struct BlockBuffer {
        GLuint quads = 0, tiles = 0;
        uint64_t quadsVersion = 0, tilesVersion = 0;
        bool sprites = false;
        TileSpan span;
        Grid grid;  // no runs: not on one lattice
        uint64_t lastUsed = 0;
    };
    // What begin() changed of the caller's state, to be put back by end().
    struct CallerState {
        GLint viewport[4] = {};
        GLint scissor[4] = {};
        bool scissorOn = false;
        bool pointSizeOn = false;
        bool pointSpritesOn = false;
    };

    bool build();
    bool makeIndices();
    void readLimits();
    void startSprites();
    void stopSprites();
    void setTransform(double moveX, double moveY);
    void placedTransform(double moveX, double moveY, float m[16]) const;
    bool layerOnWholePixels(const float m[16]) const;
    void findVisible(const float m[16]);
    void use(Program& program);
    void drawPending();
    void drawRuns(GLsizeiptr positionOffset, GLsizeiptr texCoordOffset, GLsizei stride,
                  const std::vector<QuadBlock::Run>& runs);
    void drawQuads(const QuadBlock& block, BlockBuffer& kept);
    bool blockVisible(const TileSpan& span) const;
    void visibleTiles(const TileSpan& span, const QuadBlock::Run& run, int& first,
                      int& end) const;
    void drawTiles(const QuadBlock& block, BlockBuffer& kept, const float colour[4]);
    bool spritesFor(const QuadBlock& block, BlockBuffer& kept);
    bool makeGrid(const QuadBlock& block, const std::vector<float>& tiles, Grid& grid);
    void drawGrid(const BlockBuffer& kept, const float colour[4]);
    void dropBuffers(BlockBuffer& kept);
    void dropGridRuns(Grid& grid);
    void useCellsUnit();
    void letGoOfOldBuffers();

    std::string m_Problem;
    Program m_Quads, m_Tiles, m_Grids;
    // The caller's texture on the cells' unit, while a frame uses that unit.
    GLint m_CallerCells = 0;
    bool m_CellsUnitUsed = false;
    Program* m_Using = nullptr;
    GLuint m_VertexArray = 0;
    GLuint m_Indices = 0;
    GLuint m_Dynamic = 0;
    float m_Projection[16] = {};
    float m_Transform[16] = {};
    double m_OriginX = 0, m_OriginY = 0;
    // A camera's matrix, when the frame has one.
    bool m_Placed = false;
    float m_Place[16] = {};
    const TextureSource* m_Textures = nullptr;
    // Limits of the context, read once.
    bool m_Es = false, m_Compatibility = false;
    GLint m_MaxViewport[2] = {};
    GLint m_MaxTextureSize = 0;
    float m_MaxPointSize = 0;
    // This frame: the caller's viewport's size (0 when sprites are off) and
    // the largest sprite it allows; this layer: whether sprites may be used.
    CallerState m_Caller;
    // The frame's scissor box (the caller's viewport within the caller's
    // box) and the layer's map pixels it shows.
    GLint m_Box[4] = {};
    struct Rect {
        float left, top, right, bottom;
    } m_Visible = {};
    bool m_FrameSprites = false, m_LayerSprites = false;
    float m_LargestSprite = 0;
    // The dynamic quads waiting: x, y, u, v, r, g, b, a for each corner.
    std::vector<float> m_Vertices;
    std::vector<QuadBlock::Run> m_Runs;
    std::map<const QuadBlock*, BlockBuffer> m_Blocks;
    uint64_t m_Uses = 0;
};

}  // namespace quimbara

#endif
