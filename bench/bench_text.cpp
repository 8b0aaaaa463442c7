// "text/100-lines": one frame of 100 lines of text (48 characters each),
// drawn with TrueType (CTrueTypeFont, DejaVu Sans at 16 pixels: shaping,
// layout and the atlas's quads every frame) against the same lines in the
// base's 8 x 8 glyph sheet (CFont), both inside one CImage batch and timed
// until the renderer has finished the frame.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CFont.h"
#include "CImage.h"
#include "CTrueTypeFont.h"

namespace {

constexpr int kLines = 100;
constexpr int kLineHeight = 7;

struct Scene {
    CTrueTypeFont trueType;
    CFont sheet;
    std::vector<std::string> lines;
};

Scene& scene() {
    static Scene s;
    return s;
}

std::string makeInputs() {
    if (!bench::openGL()) return "no OpenGL context";
    Scene& s = scene();
    bench::SilentStdout quiet;
    if (!s.trueType.loadFont("DejaVu Sans", 16)) return "no TrueType font";
    if (!s.sheet.loadFont(BENCH_FONT_SHEET, 128, 128)) return "cannot load the glyph sheet";
    bench::Random random(7);
    s.lines.clear();
    for (int i = 0; i < kLines; ++i) {
        std::string line = "Line " + std::to_string(i) + ": ";
        while (line.size() < 48) line += char(random.between('a', 'z'));
        s.lines.push_back(line);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return "";
}

void drawTrueType() {
    Scene& s = scene();
    CImage::beginBatch();
    for (int i = 0; i < kLines; ++i) s.trueType.draw(0, float(i * kLineHeight), s.lines[i].c_str());
    CImage::endBatch();
    glFinish();
}

void drawSheet() {
    Scene& s = scene();
    CImage::beginBatch();
    for (int i = 0; i < kLines; ++i)
        s.sheet.draw(0, float(i * kLineHeight), s.lines[i].c_str(), CFont::CFONT_LEFT | CFont::CFONT_BOTTOM);
    CImage::endBatch();
    glFinish();
}

// Both sides leave ink in the window.
std::string checkBoth() {
    for (void (*draw)() : {drawTrueType, drawSheet}) {
        glClear(GL_COLOR_BUFFER_BIT);
        draw();
        size_t lit = 0;
        for (unsigned char byte : bench::readWindow()) lit += byte != 0;
        if (lit == 0) return "a side drew nothing";
    }
    return "";
}

bench::Case textCase() {
    bench::Case c;
    c.name = "text/100-lines";
    c.reference = "100 lines of 48 characters in CTrueTypeFont (DejaVu Sans 16 px) + glFinish; "
                  "ref: the same lines in CFont's 8x8 sheet";
    c.maxRatio = 3.0;
    c.clock = bench::Clock::PROCESS;
    c.quiet = true;
    c.inputs = makeInputs;
    c.check = checkBoth;
    c.ours = drawTrueType;
    c.ref = drawSheet;
    return c;
}

const bool registered = bench::addCase(textCase());

}  // namespace
