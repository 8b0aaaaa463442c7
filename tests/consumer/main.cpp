// Opens a window with an OpenGL context, loads an image and a frame sheet
// through the installed base, draws them and prints what it reads back, so
// the caller can tell the library, its headers and its dependencies all work.
// Run from a directory that holds data/img/halves64x32.png (left half red,
// right half blue) and data/img/sheet4x2.png (4 x 2 frames of 16 x 16). Text
// is drawn with the glyph sheet installed in QUIMBARA_DATA_DIR, which the
// build defines from the package (CMake) or from `pkg-config
// --variable=datadir quimbara`. Headers are named from the include/ folder
// of the prefix, <quimbara/...>, which is all the build needs.
#include <cstdio>

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <quimbara/CFont.h>
#include <quimbara/CImage.h>
#include <quimbara/CSprite.h>
#include <quimbara/TextureManager.h>
#include <quimbara/maploader/TMXLoader.h>

namespace {

const int kWidth = 64;
const int kHeight = 64;

bool openWindow() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(kWidth, kHeight, 32, SDL_OPENGL) == nullptr) {
        std::printf("SDL_SetVideoMode failed: %s\n", SDL_GetError());
        return false;
    }
    return true;
}

// Origin at the top-left corner, y down, one unit per pixel.
void setProjection() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, kHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Prints the colour at window pixel (x, y), y counted from the top row.
void printPixel(const char* what, int x, int y) {
    GLubyte rgba[4] = {0, 0, 0, 0};
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    std::printf("%s rgba %d %d %d %d\n", what, rgba[0], rgba[1], rgba[2], rgba[3]);
}

// Draws a line of text in green with the installed glyph sheet and prints
// its measured box, the data folder, and a pixel of the first glyph's stem.
bool drawText() {
    std::printf("data dir %s\n", QUIMBARA_DATA_DIR);
    CFont font;
    if (!font.loadFont(QUIMBARA_DATA_DIR "/img/font8x8.png", 128, 128)) return false;
    int width = 0, height = 0;
    font.measure("II", width, height);
    std::printf("text box %dx%d\n", width, height);
    font.setColor(0, 1, 0);
    font.draw(0, 56, "II", CFont::CFONT_LEFT);
    for (int x = 0; x < 8; ++x) {
        GLubyte rgba[4] = {0, 0, 0, 0};
        glReadPixels(x, kHeight - 1 - 60, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        // The window may have no alpha channel: a lit pixel is one not black.
        if (rgba[0] != 0 || rgba[1] != 0 || rgba[2] != 0) {
            printPixel("text", x, 60);
            return true;
        }
    }
    std::printf("text: nothing drawn on row 60\n");
    return true;
}

}  // namespace

int main(int, char**) {
    if (!openWindow()) return 1;
    setProjection();

    CImage image;
    if (!image.loadImage("data/img/halves64x32.png")) return 1;
    std::printf("image %dx%d\n", image.getWidth(), image.getHeight());
    image.draw();
    printPixel("image left", 16, 16);
    printPixel("image right", 48, 16);

    CSprite sprite;
    if (!sprite.loadSprite("data/img/sheet4x2.png", 16, 16, 0, 0, 0, 0, 4, 2, 8)) return 1;
    std::printf("sprite %dx%d, %d frames\n", sprite.getWidth(), sprite.getHeight(),
                sprite.getTotalFrames());
    sprite.setCurrentFrame(2);
    sprite.setPosition(0, 40);
    sprite.draw();
    printPixel("sprite frame 2", 10, 48);

    // A second load of a known file is served by the texture cache.
    CImage again;
    again.loadImage("data/img/halves64x32.png");

    if (!drawText()) return 1;
    TMXLoader map;
    std::printf("map layers %d\n", map.getNumLayers());
    std::fflush(stdout);

    SDL_Quit();
    return 0;
}
