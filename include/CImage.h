#ifndef CIMAGE_H
#define CIMAGE_H

#include <SDL/SDL_opengl.h>

// One image read from a file into an OpenGL texture and drawn as a single
// textured quad, with a position, a pivot, a uniform scale, a rotation (in
// degrees) and a shift of its texture coordinates. Base of every drawable.
//
// The texture belongs to the TextureManager cache: an image only refers to
// it, and destroying or reloading the image never deletes it. Load before
// drawing; loading and drawing need a current OpenGL context.
class CImage {
public:
    CImage();
    virtual ~CImage();

    // Decodes the file and uploads it through the texture cache (once per
    // file name). False, with "Error loading <file>", when decoding fails or
    // the image has no area or is larger than the largest texture; the
    // object is then unchanged.
    bool loadImage(const char* nomeArq);

    // Draws the whole texture on a width x height quad at the position.
    virtual void draw();

    int getWidth() { return width; }
    int getHeight() { return height; }
    // The OpenGL texture name the image draws with (0 before a load); owned
    // by the TextureManager.
    GLuint getTexture() const { return texture; }

    void setX(float x) { this->x = x; }
    void setY(float y) { this->y = y; }
    void setPosition(float x, float y) {
        setX(x);
        setY(y);
    }
    float getX() { return x; }
    float getY() { return y; }

    void setScale(float s) { scale = s; }
    float getScale() { return scale; }
    void setRotation(float r) { rotation = r; }
    float getRotation() { return rotation; }

    // Pivot of rotation and scale, in pixels from the quad's top-left corner.
    void setXOffset(float xo) { xOffset = xo; }
    void setYOffset(float yo) { yOffset = yo; }
    float getXOffset() { return xOffset; }
    float getYOffset() { return yOffset; }

    // Added to the quad's texture coordinates (fractions of the texture).
    void setXTexOffset(float xo) { xTexOffset = xo; }
    void setYTexOffset(float yo) { yTexOffset = yo; }
    float getXTexOffset() { return xTexOffset; }
    float getYTexOffset() { return yTexOffset; }

    // From the next load on, pixels of this colour (0xRRGGBB) are made
    // transparent. The keyed texture is cached under "<file>#trans=rrggbb",
    // apart from the file's plain texture.
    void setColorKey(unsigned int rgb) {
        colorKeyed = true;
        colorKey = rgb & 0xFFFFFF;
    }
    // Later loads take the file's pixels as they are.
    void clearColorKey() { colorKeyed = false; }

protected:
    // Draws the width x height quad with the given texture rectangle at the
    // position, turned and scaled about the pivot; xScale is the x scale
    // (negative to mirror).
    void drawQuad(float u1, float v1, float u2, float v2, float xScale);

    GLuint texture;
    int width;
    int height;
    float x;
    float y;
    float scale;
    float rotation;
    float xOffset;
    float yOffset;
    float xTexOffset;
    float yTexOffset;
    bool colorKeyed;
    unsigned int colorKey;
};

#endif
