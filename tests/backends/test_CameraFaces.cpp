// The camera and the debug shapes on SDL2 (SdlMapView, SdlShapes, SDL2's
// software renderer) and on OpenGL 3.3 core (Gl3MapView, Gl3Shapes, Mesa on
// EGL) against the OpenGL 1.1 face through the same camera or view:
// TMXLoader under Camera2D::apply() and quimbara::Shapes, drawn by
// camera_gl1_frames in a process of its own (SDL 1.2 and SDL2 cannot share
// one). Zoomed and turned maps, object outlines and every kind of shape are
// held to the tolerances stated below; hostile cameras and names draw what
// they should and nothing else.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "CameraScenes.h"
#include "Gl3MapView.h"
#include "Gl3Shapes.h"
#include "SdlMapView.h"
#include "SdlShapes.h"
#include "TempFile.h"

using namespace camerascenes;
using testtargets::Pixels;

namespace {

// How far a face's frame is from gl1's: the share of pixels with a channel
// more than `channel` apart, and the largest channel difference.
struct Distance {
    double share = 0;
    int largest = 0;
};

Distance distance(const Pixels& a, const Pixels& b, int channel) {
    if (a.size() != b.size()) return {1, 255};
    Distance d;
    size_t apart = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int most = 0;
        for (size_t c = 0; c < 4; ++c)
            most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
        if (most > channel) ++apart;
        d.largest = std::max(d.largest, most);
    }
    d.share = double(apart) / double(a.size() / 4);
    return d;
}

bool drawsSomething(const Pixels& pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] != 0) return true;
    return false;
}

// gl1's frames, drawn once per process by camera_gl1_frames.
const std::vector<Pixels>& gl1Frames() {
    static const std::vector<Pixels> frames = [] {
        std::vector<Pixels> read;
        const TempFile out("", ".rgba");
        const std::string command =
            std::string(GL1_FRAMES_PROGRAM) + " " + out.name() + " > /dev/null";
        if (std::system(command.c_str()) != 0) return read;
        std::ifstream in(out.name(), std::ios::binary);
        const size_t bytes = size_t(kWidth) * kHeight * 4;
        for (size_t i = 0; i < kFrames; ++i) {
            Pixels frame(bytes);
            if (!in.read(reinterpret_cast<char*>(frame.data()), std::streamsize(bytes)))
                return read;
            read.push_back(std::move(frame));
        }
        return read;
    }();
    return frames;
}

// A face's frames, in CameraScenes' order, drawn by a face's map views and
// shape drawer on its target.
template <class Target, class View, class Shapes>
struct Face {
    Target& target;
    View& tiles;
    View& objects;
    Shapes& shapes;

    std::vector<Pixels> frames() {
        std::vector<Pixels> made(kFrames);
        for (size_t i = 0; i < std::size(kCameras); ++i) {
            const quimbara::Camera2D camera = cameraOf(kCameras[i]);
            target.clear();
            tiles.drawAllLayers(camera);
            made[mapThroughCamera(i)] = target.read();
            target.clear();
            objects.drawObjectShapes(kObjectGroup, kOutline, camera);
            made[outlinesThroughCamera(i)] = target.read();
            target.clear();
            shapes.setCamera(camera);
            drawShapes(shapes);
            made[shapesThroughCamera(i)] = target.read();
        }
        for (size_t i = 0; i < std::size(kViews); ++i) {
            const ViewCase& view = kViews[i];
            target.clear();
            objects.drawObjectShapes(kObjectGroup, kOutline, view.x, view.y, kWidth, kHeight);
            made[outlinesInView(i)] = target.read();
            target.clear();
            shapes.setView(view.x, view.y);
            drawShapes(shapes);
            made[shapesInView(i)] = target.read();
        }
        target.clear();
        shapes.setView(0, 0);
        drawLines(shapes);
        made[kLinesFrame] = target.read();
        return made;
    }
};

// Each face's frames, drawn once per process.
struct Frames {
    std::string problem;
    std::vector<Pixels> pictures;
};

const Frames& sdlFrames() {
    static const Frames frames = [] {
        Frames made;
        testtargets::SdlTarget target;
        if (!target.open(kWidth, kHeight)) {
            made.problem = SDL_GetError();
            return made;
        }
        quimbara::SdlMapView tiles(target.renderer()), objects(target.renderer());
        const TempFile objectFile(kObjectMap, ".tmx");
        if (!tiles.load(kTileMap) || !objects.load(objectFile.name())) {
            made.problem = tiles.problem() + objects.problem();
            return made;
        }
        quimbara::SdlShapes shapes(target.renderer());
        Face<testtargets::SdlTarget, quimbara::SdlMapView, quimbara::SdlShapes> face{
            target, tiles, objects, shapes};
        made.pictures = face.frames();
        return made;
    }();
    return frames;
}

testtargets::Gl3Target& gl3Target() {
    static testtargets::Gl3Target target;
    static const bool opened = target.open(kWidth, kHeight);
    EXPECT_TRUE(opened);
    return target;
}

const Frames& gl3Frames() {
    static const Frames frames = [] {
        Frames made;
        testtargets::Gl3Target& target = gl3Target();
        quimbara::Gl3MapView tiles, objects;
        const TempFile objectFile(kObjectMap, ".tmx");
        if (!tiles.load(kTileMap) || !objects.load(objectFile.name())) {
            made.problem = tiles.problem() + objects.problem();
            return made;
        }
        quimbara::Gl3Shapes shapes;
        if (!shapes.ready()) {
            made.problem = shapes.problem();
            return made;
        }
        Face<testtargets::Gl3Target, quimbara::Gl3MapView, quimbara::Gl3Shapes> face{
            target, tiles, objects, shapes};
        made.pictures = face.frames();
        return made;
    }();
    return frames;
}

// What a face holds to against gl1 for one kind of frame: at most `share`
// of the pixels more than `channel` apart in a channel.
struct Tolerance {
    int channel;
    double share;
};

struct FaceTolerances {
    const char* face;
    const Frames& (*frames)();
    Tolerance map, mapWithTies, outlines, shapes;
    // The share of the pixels gl1's one-pixel lines light that the face
    // leaves dark, or of the face's that gl1 leaves dark, whichever is more.
    double lines;
};

// Measured on Mesa's llvmpipe and SDL2's software renderer (the tests print
// each frame's figures). gl3 draws gl1's triangles and lines itself: its
// shapes and outlines are gl1's but for a pixel under a turn,
// and its map is gl1's byte for byte at zoom 1 and 1.5 and under a quarter
// turn, and within 0.3 % of the pixels elsewhere (its transform is gl1's,
// multiplied in the same order, but its quads are other triangles, and its
// texture coordinates may round a texel apart along them). SDL2 draws the
// map's quads on the CPU as llvmpipe rasterises them and shapes with the
// same edge rule; its blender rounds a translucent texel up to 3 apart in a
// channel (twice under two of them: channel tolerance 6, as tmxrender's
// backends check holds it to), and a line pixel or a texel along a turned
// edge may land one pixel apart. A camera with `ties` puts tile edges and
// texel borders through pixel centres, where each face's float rounding
// picks a side: whole tiles may show their texels a row apart there.
// One-pixel lines: gl3's are gl1's; SDL2's light gl1's pixels but for two
// in the 3251 of the fan of lines (0.2 % allowed).
const FaceTolerances kFaces[] = {
    {"sdl2", sdlFrames, {6, 0.0025}, {6, 0.13}, {6, 0.001}, {6, 0.001}, 0.002},
    {"gl3", gl3Frames, {0, 0.003}, {0, 0.1}, {0, 0.0001}, {0, 0.0001}, 0.0},
};

void expectNear(const FaceTolerances& face, size_t frame, const Tolerance& tolerance,
                const std::string& what) {
    const Pixels& want = gl1Frames()[frame];
    const Pixels& got = face.frames().pictures[frame];
    const Distance d = distance(want, got, tolerance.channel);
    std::cout << face.face << ", " << what << ": " << d.share * 100 << " % of pixels more than "
              << tolerance.channel << " apart; at most " << d.largest << " apart\n";
    EXPECT_TRUE(drawsSomething(want)) << what;
    EXPECT_LE(d.share, tolerance.share) << face.face << ", " << what;
}

class CameraFaces : public testing::TestWithParam<FaceTolerances> {
protected:
    void SetUp() override {
        ASSERT_EQ(gl1Frames().size(), kFrames) << "camera_gl1_frames failed";
        ASSERT_EQ(GetParam().frames().problem, "");
    }
};

TEST_P(CameraFaces, MapThroughACameraIsGl1s) {
    for (size_t i = 0; i < std::size(kCameras); ++i)
        expectNear(GetParam(), mapThroughCamera(i),
                   kCameras[i].ties ? GetParam().mapWithTies : GetParam().map, kCameras[i].what);
}

TEST_P(CameraFaces, ObjectOutlinesAreGl1s) {
    for (size_t i = 0; i < std::size(kCameras); ++i)
        expectNear(GetParam(), outlinesThroughCamera(i), GetParam().outlines,
                   std::string("through a camera, ") + kCameras[i].what);
    for (size_t i = 0; i < std::size(kViews); ++i)
        expectNear(GetParam(), outlinesInView(i), GetParam().outlines,
                   std::string("in a view, ") + kViews[i].what);
}

TEST_P(CameraFaces, ShapesAreGl1s) {
    for (size_t i = 0; i < std::size(kCameras); ++i)
        expectNear(GetParam(), shapesThroughCamera(i), GetParam().shapes,
                   std::string("through a camera, ") + kCameras[i].what);
    for (size_t i = 0; i < std::size(kViews); ++i)
        expectNear(GetParam(), shapesInView(i), GetParam().shapes,
                   std::string("in a view, ") + kViews[i].what);
}

// Lines at every angle, their ends on pixel centres, corners and neither.
TEST_P(CameraFaces, OnePixelLinesLightGl1sPixels) {
    const Pixels& want = gl1Frames()[kLinesFrame];
    const Pixels& got = GetParam().frames().pictures[kLinesFrame];
    size_t wantLit = 0, gotLit = 0, onlyWant = 0, onlyGot = 0;
    for (size_t i = 3; i < want.size(); i += 4) {
        const bool a = want[i] != 0, b = got[i] != 0;
        wantLit += a, gotLit += b;
        onlyWant += a && !b, onlyGot += b && !a;
    }
    ASSERT_GT(wantLit, 0u);
    const double missed = double(onlyWant) / double(wantLit);
    const double extra = double(onlyGot) / double(std::max<size_t>(gotLit, 1));
    std::cout << GetParam().face << ": of gl1's " << wantLit << " line pixels " << onlyWant
              << " are dark; of its own " << gotLit << ", " << onlyGot << " are dark on gl1\n";
    EXPECT_LE(std::max(missed, extra), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(Faces, CameraFaces, testing::ValuesIn(kFaces),
                         [](const testing::TestParamInfo<FaceTolerances>& info) {
                             return std::string(info.param.face);
                         });

// The faces' views on their targets, for the checks that draw as they go
// (gl3 on the process's one core context).
struct SdlFace {
    testtargets::SdlTarget target;
    std::unique_ptr<quimbara::SdlMapView> tiles, objects;

    ~SdlFace() { tiles.reset(), objects.reset(); }
    bool open() {
        if (!target.open(kWidth, kHeight)) return false;
        tiles.reset(new quimbara::SdlMapView(target.renderer()));
        objects.reset(new quimbara::SdlMapView(target.renderer()));
        return true;
    }
    void clear() { target.clear(); }
    Pixels read() { return target.read(); }
};

struct Gl3Face {
    std::unique_ptr<quimbara::Gl3MapView> tiles, objects;

    bool open() {
        gl3Target();
        tiles.reset(new quimbara::Gl3MapView());
        objects.reset(new quimbara::Gl3MapView());
        return tiles->problem().empty();
    }
    void clear() { gl3Target().clear(); }
    Pixels read() { return gl3Target().read(); }
};

template <typename Face>
class CameraFaceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(face.open());
        ASSERT_TRUE(face.tiles->load(kTileMap)) << face.tiles->problem();
        ASSERT_TRUE(face.objects->load(objectFile.name())) << face.objects->problem();
    }

    Pixels drawMap(const quimbara::Camera2D& camera) {
        face.clear();
        face.tiles->drawAllLayers(camera);
        return face.read();
    }

    const TempFile objectFile{kObjectMap, ".tmx"};
    Face face;
};

using Faces = testing::Types<SdlFace, Gl3Face>;
TYPED_TEST_SUITE(CameraFaceTest, Faces);

quimbara::Camera2D turnedCamera() { return cameraOf(kCameras[std::size(kCameras) - 2]); }

TYPED_TEST(CameraFaceTest, DrawsLayersInTwoCallsAsInOneThroughACamera) {
    const quimbara::Camera2D camera = turnedCamera();
    const Pixels whole = this->drawMap(camera);
    ASSERT_TRUE(drawsSomething(whole));
    const int layers = int(this->face.tiles->map().layers.size());
    for (int split = 0; split < layers; ++split) {
        this->face.clear();
        this->face.tiles->drawLayers(0, split, camera);
        this->face.tiles->drawLayers(split + 1, INT_MAX, camera);
        EXPECT_EQ(this->face.read(), whole) << "split after layer " << split;
    }
}

// A camera keeps what it had when a setter is given a value it cannot
// use, so each of these draws what the plain camera draws.
TYPED_TEST(CameraFaceTest, HostileCameraValuesAreIgnored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*spoil)(quimbara::Camera2D&, float nan, float inf);
    };
    const Case cases[] = {
        {"a NaN target", [](quimbara::Camera2D& c, float n, float) { c.setTarget(n, 3); }},
        {"an infinite target", [](quimbara::Camera2D& c, float, float i) { c.setTarget(5, -i); }},
        {"a NaN zoom", [](quimbara::Camera2D& c, float n, float) { c.setZoom(n); }},
        {"an infinite zoom", [](quimbara::Camera2D& c, float, float i) { c.setZoom(i); }},
        {"a zoom of 0", [](quimbara::Camera2D& c, float, float) { c.setZoom(0); }},
        {"a negative zoom", [](quimbara::Camera2D& c, float, float) { c.setZoom(-2); }},
        {"a NaN turn", [](quimbara::Camera2D& c, float n, float) { c.setRotation(n); }},
        {"a NaN offset", [](quimbara::Camera2D& c, float n, float) { c.setOffset(1, n); }},
    };
    const quimbara::Camera2D plain = turnedCamera();
    const Pixels want = this->drawMap(plain);
    for (const Case& c : cases) {
        quimbara::Camera2D camera = plain;
        c.spoil(camera, nan, inf);
        EXPECT_EQ(this->drawMap(camera), want) << c.what;
    }
}

// Under a zoom that makes a texel millions of pixels wide (tiles reach far
// beyond what a sink can place), the target shows the texels under the
// camera's target in every pixel: those a pixel at zoom 1 shows there.
TYPED_TEST(CameraFaceTest, AHugeZoomShowsTheTexelsUnderTheTarget) {
    const quimbara::Camera2D atZoom1 = cameraOf(kCameras[0]);
    const Pixels plain = this->drawMap(atZoom1);
    int px = -1, py = -1;
    for (size_t i = 0; i < plain.size() && px < 0; i += 4) {
        const int x = int(i / 4 % kWidth), y = int(i / 4 / kWidth);
        if (plain[i + 3] == 255 && x > 0 && y > 0) px = x, py = y;
    }
    ASSERT_GE(px, 0) << "no opaque pixel at zoom 1";
    float wx = 0, wy = 0;
    atZoom1.screenToWorld(px + 0.5f, py + 0.5f, wx, wy);
    for (float zoom : {1e4f, 1e7f}) {
        quimbara::Camera2D camera = atZoom1;
        camera.setTarget(wx, wy);
        camera.setZoom(zoom);
        const Pixels huge = this->drawMap(camera);
        const uint8_t* want = &plain[(size_t(py) * kWidth + size_t(px)) * 4];
        size_t apart = 0;
        for (size_t i = 0; i < huge.size(); i += 4)
            if (!std::equal(want, want + 4, &huge[i])) ++apart;
        EXPECT_EQ(apart, 0u) << "zoom " << zoom;
    }
}

TYPED_TEST(CameraFaceTest, UnknownGroupsEmptyViewsAndEmptyRangesDrawNothing) {
    const quimbara::Camera2D camera = turnedCamera();
    const Pixels empty(size_t(kWidth) * kHeight * 4, 0);
    this->face.clear();
    this->face.objects->drawObjectShapes("no such group", kOutline, camera);
    this->face.objects->drawObjectShapes("no such group", kOutline, 0, 0, kWidth, kHeight);
    this->face.objects->drawObjectShapes(kObjectGroup, kOutline, 0, 0, 0, kHeight);
    this->face.objects->drawObjectShapes(kObjectGroup, kOutline, 0, 0, kWidth, -1);
    this->face.tiles->drawLayers(3, 1, camera);
    EXPECT_EQ(this->face.read(), empty);
}

}  // namespace
