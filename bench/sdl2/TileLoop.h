#ifndef BENCH_SDL2_TILELOOP_H
#define BENCH_SDL2_TILELOOP_H

#include <vector>

#include <SDL.h>

#include "TMXMap.h"

// What a game writes by hand to draw an orthogonal map with SDL2: each
// tileset's picture as a texture (RGBA, blended by alpha), then, layer by
// layer, one SDL_RenderCopy for each non-empty cell of the view. It draws
// the visible top-level tile layers of a map of one tile size whose cells
// are neither flipped nor animated, drawn without offsets, tints or
// opacities: the benchmark's map, on which SdlMapView must draw the same
// pixels (tests/backends/test_SdlTileLoop.cpp). The reference of the
// scrolling benchmarks (bench/sdl2/bench_sdl2_scroll.cpp).
namespace bench {

class TileLoop {
public:
    TileLoop() = default;
    ~TileLoop();
    TileLoop(const TileLoop&) = delete;
    TileLoop& operator=(const TileLoop&) = delete;

    // Makes the textures of the map's tilesets; false when a picture cannot
    // be decoded or made a texture. The map must outlive the loop.
    bool load(SDL_Renderer* renderer, const TMXMap& map);
    // The cells a view (a rectangle of map pixels) sees, map pixel (viewX,
    // viewY) at the target's top-left corner.
    void draw(int viewX, int viewY, int viewW, int viewH) const;

private:
    struct Sheet {
        SDL_Texture* texture;
        int firstGid, columns;
    };
    SDL_Renderer* m_Renderer = nullptr;
    const TMXMap* m_Map = nullptr;
    std::vector<Sheet> m_Sheets;  // by first gid, as the map lists them
};

}  // namespace bench

#endif
