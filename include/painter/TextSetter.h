#ifndef QUIMBARA_TEXTSETTER_H
#define QUIMBARA_TEXTSETTER_H

#include <cstdint>
#include <map>
#include <vector>

#include "QuadSink.h"
#include "../maploader/TMXObject.h"

// What the map painter asks of a text library to draw a map's text
// objects, kept behind this so that the maps library links no font library
// (MapTextSetter, in Quimbara::maptext, answers it with FreeType and
// HarfBuzz).
namespace quimbara {

/// A picture of a text setter's (a glyph atlas page) as a texture.
struct TextPage {
    TextureId texture = 0;  ///< The backend's texture; 0 when it cannot be had.
    int width = 0;          ///< Pixels across.
    int height = 0;         ///< Pixels down.
};

/// Sets text objects' text as quads over pictures the setter keeps.
class TextSetter {
public:
    virtual ~TextSetter() = default;
    /// Appends the quads of a text object's text set in its box of
    /// `width` x `height` pixels: glyphs, underline and strike-out lines,
    /// each cut to the box, upright, with the box's top-left corner at
    /// (0, 0) and y down. A quad's `texture` names one of the setter's
    /// pictures (pages()'s keys) and its texture coordinates are in that
    /// picture's pixels; its colour is the text's.
    virtual void set(const TMXText& text, double width, double height,
                     std::vector<PaintQuad>& quads) = 0;
    /// Every picture set() has named so far, as textures of `textures`.
    virtual void pages(TextureSource& textures, std::map<TextureId, TextPage>& out) = 0;
};

}  // namespace quimbara

#endif
