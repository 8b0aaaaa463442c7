#ifndef CIMAGE_H
#define CIMAGE_H

#include <SDL/SDL_opengl.h>

/// One image read from a file into an OpenGL texture and drawn as a single
/// textured quad, with a position, a pivot, a uniform scale, a rotation (in
/// degrees) and a shift of its texture coordinates. Base of every drawable.
///
/// The texture belongs to the TextureManager cache: an image only refers to
/// it, and destroying or reloading the image never deletes it. Load before
/// drawing; loading and drawing need a current OpenGL context.
///
/// Drawing is immediate (one quad, its own matrix and texture bind per draw)
/// unless a batch is open: see beginBatch.
class CImage {
public:
    CImage();
    virtual ~CImage();

    /// Decodes the file and uploads it through the texture cache (once per
    /// file name). A name already in the cache is not decoded again: its
    /// size and pixel format come from the cache, and the file is only
    /// checked to be still readable; the lines written are those of a decode.
    /// False, with "Error loading <file>", when the file cannot be read or
    /// decoded, or the image has no area or is larger than the largest
    /// texture; with "Error loading <file>: no OpenGL context" when no OpenGL
    /// context is current (an SDL window, EGL or any other kind). The object
    /// is then unchanged.
    bool loadImage(const char* nomeArq);

    /// Draws the whole texture on a width x height quad at the position.
    virtual void draw();

    // ---- Batches ---------------------------------------------------------
    /// Between beginBatch() and endBatch(), every draw of an image class
    /// (CImage, CMultiImage, CSprite, CFont, CTilesMap: all go through
    /// drawQuad) is collected instead of drawn: the quad's corners are
    /// transformed on the processor and appended to client-side vertex
    /// arrays, which are drawn with one glDrawArrays when the next quad has
    /// another texture, when the arrays hold kBatchQuads quads, at
    /// flushBatch() and at endBatch(). Without a batch, drawing is the
    /// immediate path.
    ///
    /// What a batch captures per quad: the colour (GL_CURRENT_COLOR) and the
    /// modelview matrix current when the quad was drawn, so glColor calls and
    /// matrix changes between draws (a camera's glTranslatef, CFont's
    /// alignment) act as they do without a batch. Everything else (the
    /// projection, blending, the texture environment, ...) is read when the
    /// quads are drawn: change it after flushBatch(). Anything drawn with
    /// OpenGL directly inside a batch (glBegin, a TMX map) must call
    /// flushBatch() first, or it lands under quads drawn before it. The
    /// drawn quads leave texturing on, the current colour, matrix mode and
    /// client array state as they were, and no buffer object may be bound to
    /// GL_ARRAY_BUFFER while they are drawn.
    ///
    /// The picture is the immediate path's, pixel for pixel, for unrotated
    /// quads at whole-pixel positions; rotated quads may differ in their edge
    /// pixels (the processor's rotation rounds apart from the driver's).
    static constexpr int kBatchQuads = 4096;
    /// Opens a batch; inside one it changes nothing.
    static void beginBatch();
    /// Draws the quads collected so far; the batch stays open. Harmless
    /// without a batch.
    static void flushBatch();
    /// Draws what is collected and closes the batch. Harmless without one.
    static void endBatch();
    /// True between beginBatch() and endBatch().
    static bool inBatch();

    /// The size of the quad drawn, in pixels: the image's (a frame's, for a frame sheet).
    ///@{
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    ///@}
    /// The OpenGL texture name the image draws with (0 before a load); owned
    /// by the TextureManager.
    GLuint getTexture() const { return texture; }

    /// Position of the quad's top-left corner, in the pixels of the current transform.
    ///@{
    void setX(float x) { this->x = x; }
    void setY(float y) { this->y = y; }
    void setPosition(float x, float y) {
        setX(x);
        setY(y);
    }
    float getX() const { return x; }
    float getY() const { return y; }
    ///@}

    /// Uniform scale about the pivot (1 is the image's size).
    ///@{
    void setScale(float s) { scale = s; }
    float getScale() const { return scale; }
    ///@}
    /// Rotation in degrees about the pivot.
    ///@{
    void setRotation(float r) { rotation = r; }
    float getRotation() const { return rotation; }
    ///@}

    /// Pivot of rotation and scale, in pixels from the quad's top-left corner.
    ///@{
    void setXOffset(float xo) { xOffset = xo; }
    void setYOffset(float yo) { yOffset = yo; }
    float getXOffset() const { return xOffset; }
    float getYOffset() const { return yOffset; }
    ///@}

    /// Added to the quad's texture coordinates (fractions of the texture).
    ///@{
    void setXTexOffset(float xo) { xTexOffset = xo; }
    void setYTexOffset(float yo) { yTexOffset = yo; }
    float getXTexOffset() const { return xTexOffset; }
    float getYTexOffset() const { return yTexOffset; }
    ///@}

    /// From the next load on, pixels of this colour (0xRRGGBB) are made
    /// transparent. The keyed texture is cached under "<file>#trans=rrggbb",
    /// apart from the file's plain texture.
    void setColorKey(unsigned int rgb) {
        colorKeyed = true;
        colorKey = rgb & 0xFFFFFF;
    }
    /// Later loads take the file's pixels as they are.
    void clearColorKey() { colorKeyed = false; }

protected:
    /// Draws the width x height quad with the given texture rectangle at the
    /// position, turned and scaled about the pivot; xScale is the x scale
    /// (negative to mirror).
    void drawQuad(float u1, float v1, float u2, float v2, float xScale);

    /// The texture drawn, owned by the TextureManager; 0 before a load.
    GLuint texture;
    /// The quad's size in pixels.
    ///@{
    int width;
    int height;
    ///@}
    /// Position of the top-left corner.
    ///@{
    float x;
    float y;
    ///@}
    /// Uniform scale about the pivot.
    float scale;
    /// Rotation in degrees about the pivot.
    float rotation;
    /// The pivot, in pixels from the top-left corner.
    ///@{
    float xOffset;
    float yOffset;
    ///@}
    /// Added to the texture coordinates.
    ///@{
    float xTexOffset;
    float yTexOffset;
    ///@}
    /// Whether loads make the colour key (0xRRGGBB) transparent, and that key.
    ///@{
    bool colorKeyed;
    unsigned int colorKey;
    ///@}
};

#endif
