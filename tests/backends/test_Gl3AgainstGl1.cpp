// Gl3MapView against the OpenGL 1.1 sink (TMXLoader), byte for byte, on
// views of a parallax map (parallax layers, a repeated picture, tile objects
// on half pixels) and on views that cut tiles on all four sides: tiles of 32 x 16 and 16 x 16 in
// every flip, whole-pixel and half-pixel layer offsets, translucency and a
// tint, layers on one lattice (drawn as grids: one of them with an empty
// column between its tiles, one with a sheet of its own in each half),
// drawn into the whole target, into a viewport inside it (of even and
// of odd size) and through a scissor box of the caller's. gl1 draws in a
// legacy context; gl3 draws in that context too (the compatibility profile
// a game mixing both sinks has) and in a 3.3 core context. gl3 must give
// the caller its viewport and scissor back as they were.
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaptureStdout.h"
#include "Gl3MapView.h"
#include "OffscreenContext.h"
#include "TMXLoader.h"

namespace {

constexpr int kWidth = 160, kHeight = 100;
const std::string kMap = TEST_DATA_DIR "/render/sprites/sprite_edges.tmx";
// Parallax layers, a repeated picture and tile objects on half pixels
// (scripts/make_render_fixtures.py), through views about its parallax
// origin (40, 30) and beyond the map's top-left corner.
const std::string kParallaxMap = TEST_DATA_DIR "/render/editor/parallax.tmx";

using Pixels = std::vector<uint8_t>;

// A frame as a caller sets it up: its viewport (x, y from the bottom, w,
// h), its scissor box when it has one, and the map pixel at the viewport's
// top-left corner. The map is 320 x 128 pixels.
struct Frame {
    const char* what;
    GLint viewport[4];
    bool scissor;
    GLint box[4];
    int viewX, viewY;
};

const Frame kFrames[] = {
    {"the whole target", {0, 0, kWidth, kHeight}, false, {}, 5, 3},
    {"beyond the map's top-left", {0, 0, kWidth, kHeight}, false, {}, -9, -7},
    {"beyond the map's bottom-right", {0, 0, kWidth, kHeight}, false, {}, 203, 45},
    {"a viewport inside the target", {10, 6, 120, 70}, false, {}, 37, 21},
    {"a viewport of odd size", {3, 2, 141, 87}, false, {}, 5, 3},
    {"a scissor box", {0, 0, kWidth, kHeight}, true, {20, 10, 90, 60}, 13, 9},
    {"a scissor box across the viewport's edge", {10, 6, 120, 70}, true, {0, 30, 100, 70}, 37, 21},
};

const Frame kParallaxFrames[] = {
    {"centred on the parallax origin", {0, 0, kWidth, kHeight}, false, {}, -40, -20},
    {"moved by an odd number of pixels", {0, 0, kWidth, kHeight}, false, {}, -27, -9},
    {"beyond the map's top-left", {0, 0, kWidth, kHeight}, false, {}, -250, -170},
};

// Clears the whole target, then sets the frame's viewport and scissor.
void prepare(const Frame& frame) {
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
    if (frame.scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(frame.box[0], frame.box[1], frame.box[2], frame.box[3]);
    }
}

Pixels read(const OffscreenContext& context) {
    Pixels pixels(size_t(kWidth) * kHeight * 4);
    context.readTopRowsInto(pixels, kWidth, 0, 0, kWidth, kHeight);
    return pixels;
}

// The OpenGL 1.1 sink's way: one unit per viewport pixel, y down, moved to
// the view.
Pixels drawGl1(TMXLoader& loader, const OffscreenContext& context, const Frame& frame) {
    prepare(frame);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, frame.viewport[2], frame.viewport[3], 0, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(float(-frame.viewX), float(-frame.viewY), 0);
    glColor4f(1, 1, 1, 1);
    loader.drawAllLayers(frame.viewX, frame.viewY, frame.viewport[2], frame.viewport[3]);
    return read(context);
}

// What of the caller's state a gl3 draw did not give back ("" when all).
std::string stateLeft(const Frame& frame) {
    GLint viewport[4] = {}, box[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, box);
    std::string left;
    if (!std::equal(viewport, viewport + 4, frame.viewport)) left += " viewport";
    if ((glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE) != frame.scissor) left += " scissor test";
    if (frame.scissor && !std::equal(box, box + 4, frame.box)) left += " scissor box";
    if (glIsEnabled(GL_PROGRAM_POINT_SIZE) == GL_TRUE) left += " program point size";
    return left;
}

// gl3's picture of each frame, with what it left of the caller's state.
struct Drawn {
    std::vector<Pixels> pictures;
    std::vector<std::string> stateLeft;
};

template <size_t N>
Drawn drawGl3(const OffscreenContext& context, const std::string& map, const Frame (&frames)[N]) {
    Drawn drawn;
    quimbara::Gl3MapView view;
    if (!view.load(map)) {
        ADD_FAILURE() << view.problem();
        return drawn;
    }
    for (const Frame& frame : frames) {
        prepare(frame);
        view.drawAllLayers(frame.viewX, frame.viewY, frame.viewport[2], frame.viewport[3]);
        drawn.stateLeft.push_back(stateLeft(frame));
        drawn.pictures.push_back(read(context));
    }
    return drawn;
}

// The legacy context's pictures: gl1's, then gl3's. One legacy context per
// process: the base's texture cache outlives it.
struct LegacyPictures {
    std::string problem;
    std::vector<Pixels> gl1;
    Drawn gl3;
    // The parallax map's frames.
    std::vector<Pixels> parallaxGl1;
    Drawn parallaxGl3;
};

// gl1's pictures of a map's frames; false when the loader refuses it.
template <size_t N>
bool drawGl1Frames(const std::string& map, const OffscreenContext& context,
                   const Frame (&frames)[N], std::vector<Pixels>& pictures) {
    TMXLoader loader;
    CaptureStdout quiet;  // the loader prints the map's grids
    const bool loaded = loader.loadMap(map.c_str());
    quiet.stop();
    if (!loaded) return false;
    for (const Frame& frame : frames) pictures.push_back(drawGl1(loader, context, frame));
    return true;
}

const LegacyPictures& legacyPictures() {
    static const LegacyPictures pictures = [] {
        LegacyPictures made;
        OffscreenContext context;
        if (!context.open(OffscreenContext::Profile::Legacy) ||
            !context.createFramebuffer(kWidth, kHeight) || !context.blendOntoTransparent()) {
            made.problem = context.problem();
            return made;
        }
        glEnable(GL_TEXTURE_2D);
        for (const std::string& map : {kMap, kParallaxMap}) {
            const bool parallax = map == kParallaxMap;
            const bool loaded = parallax
                                    ? drawGl1Frames(map, context, kParallaxFrames, made.parallaxGl1)
                                    : drawGl1Frames(map, context, kFrames, made.gl1);
            if (!loaded) {
                made.problem = "TMXLoader cannot load " + map;
                return made;
            }
        }
        made.gl3 = drawGl3(context, kMap, kFrames);
        made.parallaxGl3 = drawGl3(context, kParallaxMap, kParallaxFrames);
        return made;
    }();
    return pictures;
}

// The first differing byte of two pictures, or "" when they are the same.
std::string firstDifference(const Pixels& want, const Pixels& got) {
    if (want.size() != got.size()) return "the sizes differ";
    for (size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i])
            return "pixel (" + std::to_string(i / 4 % kWidth) + ", " +
                   std::to_string(i / 4 / kWidth) + ") channel " + std::to_string(i % 4) +
                   ": gl1 " + std::to_string(want[i]) + ", gl3 " + std::to_string(got[i]);
    return "";
}

bool drawsSomething(const Pixels& pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 0) return true;
    return false;
}

template <size_t N>
void expectGl1sPictures(const std::vector<Pixels>& gl1, const Drawn& gl3, const Frame (&frames)[N]) {
    ASSERT_EQ(gl1.size(), N);
    ASSERT_EQ(gl3.pictures.size(), N);
    for (size_t i = 0; i < N; ++i) {
        SCOPED_TRACE(frames[i].what);
        ASSERT_TRUE(drawsSomething(gl1[i]));
        EXPECT_EQ(firstDifference(gl1[i], gl3.pictures[i]), "");
        EXPECT_EQ(gl3.stateLeft[i], "");
    }
}

TEST(Gl3AgainstGl1, LegacyContextGivesGl1sBytes) {
    const LegacyPictures& legacy = legacyPictures();
    ASSERT_EQ(legacy.problem, "");
    expectGl1sPictures(legacy.gl1, legacy.gl3, kFrames);
}

TEST(Gl3AgainstGl1, CoreContextGivesGl1sBytes) {
    const LegacyPictures& legacy = legacyPictures();
    ASSERT_EQ(legacy.problem, "");
    OffscreenContext context;
    ASSERT_TRUE(context.open(OffscreenContext::Profile::Core33) &&
                context.createFramebuffer(kWidth, kHeight))
        << context.problem();
    expectGl1sPictures(legacy.gl1, drawGl3(context, kMap, kFrames), kFrames);
    expectGl1sPictures(legacy.parallaxGl1, drawGl3(context, kParallaxMap, kParallaxFrames),
                       kParallaxFrames);
}

// Parallax, a repeated picture filling views beyond the map and tile
// objects on half pixels: gl1 (through the painter, as every face) gives
// gl3's bytes, which test_MapViews checks against the editor's rule.
TEST(Gl3AgainstGl1, ParallaxMapInALegacyContextGivesGl1sBytes) {
    const LegacyPictures& legacy = legacyPictures();
    ASSERT_EQ(legacy.problem, "");
    expectGl1sPictures(legacy.parallaxGl1, legacy.parallaxGl3, kParallaxFrames);
}

}  // namespace
