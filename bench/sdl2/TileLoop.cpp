/*
 * Draws a tile map straight from its layers' gids, with one texture per tileset. load uploads the
 * pictures and keeps a pointer to the map; draw reads both, so load must succeed first. The
 * destructor frees the textures, so the renderer must still exist then.
 */
#include "TileLoop.h"

#include <algorithm>

#include "ImageFile.h"

namespace bench {

TileLoop::~TileLoop() {
    for (const Sheet& sheet : m_Sheets) SDL_DestroyTexture(sheet.texture);
}

bool TileLoop::load(SDL_Renderer* renderer, const TMXMap& map) {
    m_Renderer = renderer;
    m_Map = &map;
    for (const TMXTileset& tileset : map.tilesets) {
        quimbara::ImagePixels pixels;
        if (!quimbara::decodeImage(tileset.image.path, tileset.image.trans, pixels)) return false;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              pixels.width, pixels.height);
        if (texture == nullptr) return false;
        // Stored at once, so the destructor frees this texture even if a later tileset fails.
        m_Sheets.push_back({texture, tileset.firstGid, tileset.columns});
        SDL_UpdateTexture(texture, nullptr, pixels.rgba.data(), pixels.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return true;
}

void TileLoop::draw(int viewX, int viewY, int viewW, int viewH) const {
    const int tw = m_Map->tileWidth, th = m_Map->tileHeight;
    const int col0 = std::max(0, viewX / tw), row0 = std::max(0, viewY / th);
    // The last pixel seen picks the last cell: with viewX 3, viewW 800 and 32-pixel tiles, 802 /
    // 32 gives column 25.
    const int col1 = std::min(m_Map->width - 1, (viewX + viewW - 1) / tw);
    const int row1 = std::min(m_Map->height - 1, (viewY + viewH - 1) / th);
    for (const TMXLayer& layer : m_Map->layers) {
        if (layer.type != TMXLayerType::Tiles || !layer.visible) continue;
        for (int row = row0; row <= row1; ++row) {
            for (int col = col0; col <= col1; ++col) {
                const int gid = static_cast<int>(layer.gids[size_t(row) * layer.width + col]);
                if (gid == 0) continue;
                // Takes the last sheet starting at or before the gid, which needs sheets in
                // ascending firstGid order. With first gids 1 and 65 and 8 columns, gid 75 gives
                // id 10: column 2, row 1 of the second sheet.
                size_t s = m_Sheets.size() - 1;
                while (s > 0 && m_Sheets[s].firstGid > gid) --s;
                const Sheet& sheet = m_Sheets[s];
                const int id = gid - sheet.firstGid;
                const SDL_Rect source{id % sheet.columns * tw, id / sheet.columns * th, tw, th};
                // Negative for cells cut by the view's left or top edge; SDL clips them.
                const SDL_Rect target{col * tw - viewX, row * th - viewY, tw, th};
                SDL_RenderCopy(m_Renderer, sheet.texture, &source, &target);
            }
        }
    }
}

}  // namespace bench
