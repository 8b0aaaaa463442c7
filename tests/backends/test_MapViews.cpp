// Gl3MapView (an OpenGL 3.3 core context on EGL's surfaceless platform) and
// SdlMapView (SDL2's software renderer on a surface), checked the same way
// on the pixels they draw: where a view puts the map, that drawing a view's
// layers in two calls gives the picture of one, and so does drawing the
// layers between two names inside groups, that a refused load leaves
// the previous map drawn and a load that succeeds replaces it. How closely
// each matches the OpenGL 1.1 sink is checked by tmxrender_backends.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BackendTargets.h"
#include "Camera2D.h"
#include "Gl3MapView.h"
#include "LayerStretches.h"
#include "MapFolder.h"
#include "ReloadWatch.h"
#include "SdlMapView.h"
#include "TempFile.h"

namespace {

constexpr int kWidth = 160, kHeight = 96;
const std::string kRender = TEST_DATA_DIR "/render/editor/";
const std::string kFirstMap = kRender + "features_orthogonal.tmx";
const std::string kSecondMap = kRender + "layers.tmx";
const std::string kGroupsMap = kRender + "groups.tmx";

using testtargets::Pixels;

struct Gl3Backend {
    testtargets::Gl3Target target;
    std::unique_ptr<quimbara::Gl3MapView> view;

    bool open() {
        if (!target.open(kWidth, kHeight)) return false;
        view.reset(new quimbara::Gl3MapView());
        return view->problem().empty();
    }
    void clear() { target.clear(); }
    Pixels read() { return target.read(); }
};

struct SdlBackend {
    testtargets::SdlTarget target;
    std::unique_ptr<quimbara::SdlMapView> view;

    ~SdlBackend() { view.reset(); }
    bool open() {
        if (!target.open(kWidth, kHeight)) return false;
        view.reset(new quimbara::SdlMapView(target.renderer()));
        return true;
    }
    void clear() { target.clear(); }
    Pixels read() { return target.read(); }
};

std::string fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A PNG whose header is sound (the reader measures it) but whose pixels
// cannot be decoded: only a view's own decoding refuses it.
std::string brokenPng() {
    std::string bytes = fileBytes(kRender + "tiles16.png");
    bytes.resize(33);  // the signature and the IHDR chunk
    return bytes + std::string(64, 'x');
}

std::string mapNaming(const std::string& image) {
    return "<map orientation=\"orthogonal\" width=\"2\" height=\"1\" tilewidth=\"16\" "
           "tileheight=\"16\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"16\" "
           "tileheight=\"16\" tilecount=\"32\" columns=\"8\"><image source=\"" +
           image +
           "\" width=\"128\" height=\"64\"/></tileset><layer name=\"l\" width=\"2\" "
           "height=\"1\"><data encoding=\"csv\">1,2</data></layer></map>";
}

template <typename Backend>
class MapViewTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(backend.open()); }

    // The whole picture of the map held, its top-left pixel at (0, 0).
    Pixels drawWhole() { return drawAt(0, 0); }
    Pixels drawAt(int dx, int dy) {
        backend.clear();
        const TMXPixelRect r = backend.view->pixelBounds();
        backend.view->drawAllLayers(r.x + dx, r.y + dy, kWidth, kHeight);
        return backend.read();
    }

    Backend backend;
};

using Backends = testing::Types<Gl3Backend, SdlBackend>;
TYPED_TEST_SUITE(MapViewTest, Backends);

bool anyOpaque(const Pixels& pixels) {
    for (size_t i = 3; i < pixels.size(); i += 4)
        if (pixels[i] == 255) return true;
    return false;
}

// The view's corner is the target's: a view moved by (dx, dy) shows the
// pixels the unmoved one shows at (dx, dy). (A map without turned quads:
// SDL2's software rasteriser puts their edges a pixel apart here and there
// once they are clipped differently.)
TYPED_TEST(MapViewTest, PutsTheViewsCornerAtTheTargetsCorner) {
    ASSERT_TRUE(this->backend.view->load(kSecondMap)) << this->backend.view->problem();
    const Pixels whole = this->drawWhole();
    ASSERT_TRUE(anyOpaque(whole));
    const int moves[][2] = {{10, 7}, {33, 0}, {0, 21}, {-5, -3}};
    for (const auto& move : moves) {
        const Pixels moved = this->drawAt(move[0], move[1]);
        const TMXPixelRect r = this->backend.view->pixelBounds();
        for (int y = std::max(0, -move[1]); y + move[1] < r.height; ++y)
            for (int x = std::max(0, -move[0]); x + move[0] < r.width; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(moved[(size_t(y) * kWidth + x) * 4 + c],
                              whole[(size_t(y + move[1]) * kWidth + x + move[0]) * 4 + c])
                        << "move " << move[0] << "," << move[1] << " at " << x << "," << y;
    }
}

TYPED_TEST(MapViewTest, DrawsLayersInTwoCallsAsInOne) {
    ASSERT_TRUE(this->backend.view->load(kFirstMap));
    const Pixels whole = this->drawWhole();
    const int layers = static_cast<int>(this->backend.view->map().layers.size());
    ASSERT_GT(layers, 2);
    for (int split = 0; split < layers; ++split) {
        this->backend.clear();
        const TMXPixelRect r = this->backend.view->pixelBounds();
        this->backend.view->drawLayers(0, split, r.x, r.y, kWidth, kHeight);
        this->backend.view->drawLayers(split + 1, layers - 1, r.x, r.y, kWidth, kHeight);
        EXPECT_EQ(this->backend.read(), whole) << "split after layer " << split;
    }
}

// Every kind of refusal keeps the map held and its picture; a good load
// then replaces it.
TYPED_TEST(MapViewTest, RefusedLoadKeepsThePreviousMapDrawn) {
    ASSERT_TRUE(this->backend.view->load(kFirstMap));
    const Pixels before = this->drawWhole();
    const size_t layers = this->backend.view->map().layers.size();

    const TempFile notXml("<map width=", ".tmx");
    const TempFile missingImage(mapNaming("no_such_image.png"), ".tmx");
    const TempFile broken(brokenPng(), ".png");
    // Both files are in the same folder: the map names the picture by name.
    const TempFile undecodable(mapNaming(broken.path().substr(broken.path().rfind('/') + 1)),
                               ".tmx");
    const struct {
        const char* what;
        std::string path;
    } refusals[] = {
        {"no such file", kRender + "no_such_map.tmx"},
        {"not well-formed", notXml.path()},
        {"missing image", missingImage.path()},
        {"image that does not decode", undecodable.path()},
    };
    for (const auto& refusal : refusals) {
        EXPECT_FALSE(this->backend.view->load(refusal.path)) << refusal.what;
        const std::string& problem = this->backend.view->problem();
        EXPECT_FALSE(problem.empty()) << refusal.what;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << refusal.what;
        EXPECT_EQ(this->backend.view->map().layers.size(), layers) << refusal.what;
        EXPECT_EQ(this->drawWhole(), before) << refusal.what;
    }

    ASSERT_TRUE(this->backend.view->load(kSecondMap)) << this->backend.view->problem();
    EXPECT_TRUE(this->backend.view->problem().empty());
    EXPECT_NE(this->drawWhole(), before);
}

// The colour of a pixel of a picture the views drew.
uint32_t rgbAt(const Pixels& pixels, int x, int y) {
    const uint8_t* p = &pixels[(size_t(y) * kWidth + x) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

constexpr uint32_t kUsual = 0x2050c0, kCopy = 0xd08020, kEdited = 0x30a040;

// A working directory whose data/maps/ holds pic.bmp and set.tsx (the
// usual place of a base's maps), and a copy of a map in another folder
// beside files of the same names but another picture: the views draw the
// copy's, as the editor shows it, whether the map names the picture or a
// tileset file that names it. A copy whose files are missing is refused
// with the missing file's name, though data/maps/ has one of that name.
TYPED_TEST(MapViewTest, FilesAreFoundBesideTheFileThatNamesThem) {
    using namespace mapfolder;
    TempFolder root;
    root.write("data/maps/pic.bmp", solidBmp(kTile, kTile, kUsual));
    root.write("data/maps/set.tsx", tilesetFile("pic.bmp"));
    root.write("copy/pic.bmp", solidBmp(kTile, kTile, kCopy));
    root.write("copy/set.tsx", tilesetFile("pic.bmp"));
    const struct {
        const char* map;
        std::string tileset;
        const char* missing;  // what a copy without its files is refused for
    } cases[] = {
        {"embedded.tmx", embeddedTileset("pic.bmp"), "copy2/pic.bmp"},
        {"external.tmx", tilesetReference("set.tsx"), "copy2/set.tsx"},
    };
    const WorkingDirectory inRoot(root.path());
    ASSERT_TRUE(inRoot.entered());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        const std::string map = twoCellMap(c.tileset, "1");
        const std::string copy = root.write(std::string("copy/") + c.map, map);
        for (const std::string& path : {std::string("copy/") + c.map, copy}) {
            ASSERT_TRUE(this->backend.view->load(path)) << this->backend.view->problem();
            const Pixels drawn = this->drawWhole();
            EXPECT_EQ(rgbAt(drawn, 4, 4), kCopy) << path;
            EXPECT_EQ(rgbAt(drawn, kTile + 4, 4), kCopy) << path;
        }
        root.write(std::string("copy2/") + c.map, map);
        EXPECT_FALSE(this->backend.view->load(std::string("copy2/") + c.map));
        const std::string& problem = this->backend.view->problem();
        EXPECT_NE(problem.find(c.missing), std::string::npos) << problem;
        EXPECT_EQ(problem.find("data/maps"), std::string::npos) << problem;
    }
}

// reloadIfChanged: nothing changed, an edit of the map, a broken edit (the
// old map kept and drawn, once per change), the map mended, then only its
// picture changed.
TYPED_TEST(MapViewTest, ReloadsWhenTheMapOrAFileItNamesChanges) {
    using namespace mapfolder;
    auto& view = *this->backend.view;
    TempFolder folder;
    const std::string picture = folder.write("pic.bmp", solidBmp(kTile, kTile, kCopy));
    const std::string tileset = embeddedTileset("pic.bmp");
    const std::string map = folder.write("map.tmx", twoCellMap(tileset, "first"));
    auto version = [&view] { return view.map().properties.getString("version"); };
    ASSERT_TRUE(view.load(map)) << view.problem();

    EXPECT_FALSE(view.reloadIfChanged()) << "nothing changed";
    // That look puts the next one off for a moment.
    std::this_thread::sleep_for(quimbara::ReloadWatch::kCheckInterval * 2);
    folder.write("map.tmx", twoCellMap(tileset, "second"));
    markChanged(map);
    EXPECT_TRUE(view.reloadIfChanged()) << view.problem();
    EXPECT_EQ(version(), "second");
    EXPECT_TRUE(view.problem().empty());
    EXPECT_FALSE(view.reloadIfChanged()) << "reloaded already";

    std::this_thread::sleep_for(quimbara::ReloadWatch::kCheckInterval * 2);
    folder.write("map.tmx", "<map width=");
    markChanged(map);
    EXPECT_FALSE(view.reloadIfChanged());
    EXPECT_FALSE(view.problem().empty());
    EXPECT_EQ(version(), "second");
    EXPECT_EQ(rgbAt(this->drawWhole(), 4, 4), kCopy);
    std::this_thread::sleep_for(quimbara::ReloadWatch::kCheckInterval * 2);
    EXPECT_FALSE(view.reloadIfChanged()) << "a failed reload waits for the next change";
    EXPECT_EQ(version(), "second");

    std::this_thread::sleep_for(quimbara::ReloadWatch::kCheckInterval * 2);
    folder.write("map.tmx", twoCellMap(tileset, "third"));
    markChanged(map);
    EXPECT_TRUE(view.reloadIfChanged()) << view.problem();
    EXPECT_EQ(version(), "third");

    folder.write("pic.bmp", solidBmp(kTile, kTile, kEdited));
    markChanged(picture);
    EXPECT_TRUE(view.reloadIfChanged()) << view.problem();
    EXPECT_EQ(rgbAt(this->drawWhole(), 4, 4), kEdited);
}

TYPED_TEST(MapViewTest, HiddenLayerIsNotDrawn) {
    ASSERT_TRUE(this->backend.view->load(kSecondMap));
    const Pixels shown = this->drawWhole();
    EXPECT_TRUE(this->backend.view->setLayerVisible("floor", false));
    EXPECT_NE(this->drawWhole(), shown);
    EXPECT_FALSE(this->backend.view->setLayerVisible("no such layer", false));
}

// The layers between two names, inside groups: every stretch two names
// give draws what every layer with the others hidden draws, and drawn in
// two calls cut anywhere, the same again. Through a view of the whole
// picture and a view of part of it, where the groups' parallax moves their
// layers.
TYPED_TEST(MapViewTest, DrawsTheLayersBetweenTwoNamesAsTheWholeMapDoes) {
    auto& view = *this->backend.view;
    ASSERT_TRUE(view.load(kGroupsMap)) << view.problem();
    // Only visibility changes while the map is drawn.
    TMXMap& model = const_cast<TMXMap&>(view.map());
    const std::vector<teststretch::Named> named = teststretch::namedLayers(model);
    const TMXPixelRect r = view.pixelBounds();
    // Where the map is drawn: two views, and a camera that zooms and turns.
    struct Placement {
        std::string what;
        std::function<void()> all;
        std::function<bool(const std::string&, const std::string&)> between;
    };
    std::vector<Placement> placements;
    const int views[][4] = {{r.x, r.y, kWidth, kHeight}, {r.x + 5, r.y + 3, 40, 30}};
    for (const auto& v : views)
        placements.push_back({"view at " + std::to_string(v[0]) + ", " + std::to_string(v[1]),
                              [&view, v] { view.drawAllLayers(v[0], v[1], v[2], v[3]); },
                              [&view, v](const std::string& first, const std::string& last) {
                                  return view.drawLayersBetween(first, last, v[0], v[1], v[2],
                                                                v[3]);
                              }});
    quimbara::Camera2D camera(kWidth, kHeight);
    camera.setTarget(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    camera.setZoom(1.5f);
    camera.setRotation(30);
    placements.push_back({"a camera zoomed and turned",
                          [&view, &camera] { view.drawAllLayers(camera); },
                          [&view, &camera](const std::string& first, const std::string& last) {
                              return view.drawLayersBetween(first, last, camera);
                          }});
    auto drawn = [&](auto draw) {
        this->backend.clear();
        draw();
        return this->backend.read();
    };
    for (const Placement& at : placements) {
        SCOPED_TRACE(at.what);
        for (const teststretch::Stretch& s : teststretch::stretches(named)) {
            SCOPED_TRACE(s.first + " to " + s.last);
            const Pixels reference = drawn([&] {
                const teststretch::ShowOnly only(model, s.from, s.to);
                at.all();
            });
            const Pixels one = drawn([&] { EXPECT_TRUE(at.between(s.first, s.last)); });
            EXPECT_EQ(one, reference);
            for (const teststretch::Cut& cut : teststretch::cuts(named, s)) {
                const Pixels two = drawn([&] {
                    EXPECT_TRUE(at.between(s.first, cut.upTo));
                    EXPECT_TRUE(at.between(cut.next, s.last));
                });
                EXPECT_EQ(two, one) << "cut after " << cut.upTo;
            }
        }
    }
    // Names that give no stretch draw nothing through a camera either.
    const Pixels clear = drawn([] {});
    EXPECT_EQ(drawn([&] { EXPECT_FALSE(view.drawLayersBetween("top", "floor", camera)); }), clear);
}

// The parallax map (scripts/make_render_fixtures.py): every tile and
// picture quarter is one flat colour whose red value tells which it is.
namespace parallaxmap {
const std::string kMap = kRender + "parallax.tmx";
constexpr double kOriginX = 40, kOriginY = 30;
constexpr int kMapW = 128, kMapH = 96;
constexpr int kFloor = 0;       // tile 0 everywhere on the map
constexpr int kPicture = 90;    // the picture's quarters: 90, 91 over 92, 93
constexpr int kPictureW = 24, kPictureH = 16;

// The colour number of the picture's pixel (x, y), counted from its corner.
int pictureAt(int x, int y) { return kPicture + (x >= kPictureW / 2) + 2 * (y >= kPictureH / 2); }

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// What the map shows at map pixel (x, y) for a view centred at (cx, cy),
// by the editor's rule: a layer stands at its offsets (with its groups')
// plus (1 - f) times the view centre's distance from the parallax origin,
// f its parallax factor times its groups'. From the top: the tile objects
// (their corners on the pixel edge nearest, a half rounding right and
// down), the picture "far", the floor, and the picture "sky" repeated both
// ways without end.
int expectedAt(int x, int y, double cx, double cy) {
    const struct {
        int left, top, colour;
    } objects[] = {{100, 45, 4}, {61, 65, 3}, {11, 15, 2}};  // top-most first
    for (const auto& o : objects)
        if (x >= o.left && x < o.left + 16 && y >= o.top && y < o.top + 16) return o.colour;
    const double farX = 20 + (1 - 0.5) * (cx - kOriginX), farY = -8 + (1 - 1.25) * (cy - kOriginY);
    if (x >= farX && x < farX + kPictureW && y >= farY && y < farY + kPictureH)
        return pictureAt(int(x - farX), int(y - farY));
    if (x >= 0 && x < kMapW && y >= 0 && y < kMapH) return kFloor;
    const int skyX = int(3 + (1 - 0.5) * (cx - kOriginX)), skyY = int(5 + (1 - 0.75) * (cy - kOriginY));
    const int px = x - skyX - kPictureW * floorDiv(x - skyX, kPictureW);
    const int py = y - skyY - kPictureH * floorDiv(y - skyY, kPictureH);
    return pictureAt(px, py);
}
}  // namespace parallaxmap

// Parallax as the editor draws it, and tile objects on half pixels as it
// rounds them, on the pixels of views centred on the parallax origin and
// dragged away from it on every side (by whole pixels of every layer's
// move), beyond the map too, where the repeated picture fills the view.
TYPED_TEST(MapViewTest, PlacesParallaxLayersAndHalfPixelObjectsAsTheEditor) {
    using namespace parallaxmap;
    auto& view = *this->backend.view;
    ASSERT_TRUE(view.load(kMap)) << view.problem();
    const int centredX = int(kOriginX) - kWidth / 2, centredY = int(kOriginY) - kHeight / 2;
    const int drags[][2] = {{0, 0}, {8, 8}, {-20, -12}, {-140, -100}, {120, 96}, {36, -40}};
    for (const auto& d : drags) {
        const int viewX = centredX + d[0], viewY = centredY + d[1];
        SCOPED_TRACE("view at " + std::to_string(viewX) + ", " + std::to_string(viewY));
        this->backend.clear();
        view.drawAllLayers(viewX, viewY, kWidth, kHeight);
        const Pixels pixels = this->backend.read();
        const double cx = viewX + kWidth / 2.0, cy = viewY + kHeight / 2.0;
        int wrong = 0;
        std::string first;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int want = expectedAt(viewX + x, viewY + y, cx, cy);
                const uint8_t* got = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
                if (got[0] == want && got[3] == 255) continue;
                if (wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): colour " +
                            std::to_string(got[0]) + " alpha " + std::to_string(got[3]) +
                            ", want " + std::to_string(want);
            }
        EXPECT_EQ(wrong, 0) << "first at " << first;
    }
}

// Names that give no stretch (and any name before a load) draw nothing and
// answer false; hostile views of a stretch draw what drawAllLayers draws
// through them.
TYPED_TEST(MapViewTest, DrawsNothingBetweenNamesThatGiveNoStretch) {
    auto& view = *this->backend.view;
    this->backend.clear();
    const Pixels clear = this->backend.read();
    EXPECT_FALSE(view.drawLayersBetween("floor", "top", 0, 0, kWidth, kHeight));
    EXPECT_EQ(this->backend.read(), clear);
    ASSERT_TRUE(view.load(kGroupsMap)) << view.problem();
    const TMXPixelRect r = view.pixelBounds();
    const struct {
        const char* first;
        const char* last;
    } refused[] = {
        {"floor", "no such layer"}, {"no such layer", "top"}, {"", "top"},     {"floor", ""},
        {"sky", "floor"},           {"inner", "walls"},       {"top", "roof"}, {"Floor", "top"},
    };
    for (const auto& names : refused) {
        this->backend.clear();
        EXPECT_FALSE(view.drawLayersBetween(names.first, names.last, r.x, r.y, kWidth, kHeight))
            << names.first << " to " << names.last;
        EXPECT_EQ(this->backend.read(), clear) << names.first << " to " << names.last;
    }
    const int views[][4] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {r.x, r.y, 0, kHeight},
        {r.x, r.y, kWidth, -5},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {r.x, r.y, INT_MIN, 1},
        {-1000000000, r.y, INT_MAX, kHeight},
    };
    for (const auto& v : views) {
        this->backend.clear();
        view.drawAllLayers(v[0], v[1], v[2], v[3]);
        const Pixels all = this->backend.read();
        this->backend.clear();
        EXPECT_TRUE(view.drawLayersBetween("floor", "top", v[0], v[1], v[2], v[3]));
        EXPECT_EQ(this->backend.read(), all)
            << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3];
    }
}

}  // namespace
