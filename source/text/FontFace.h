#ifndef QUIMBARA_TEXT_FONTFACE_H
#define QUIMBARA_TEXT_FONTFACE_H

#include <memory>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

namespace quimbara {

// One FreeType library handle, shared by the library and every face made
// from it, so that whichever goes last closes it.
struct FreeType {
    FT_Library library = nullptr;
    FreeType();
    ~FreeType();
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
};

// A face's FreeType and HarfBuzz objects over the checked bytes of its file
// (both read the same memory, which the face keeps alive).
struct FontFace {
    std::shared_ptr<FreeType> freeType;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    FT_Face ft = nullptr;
    hb_font_t* hb = nullptr;
    // Emboldening strength in 26.6 pixels (0: the face is drawn as it is),
    // added to every advance as FreeType's own emboldening does.
    FT_Pos embolden = 0;
    // Whether outlines are sheared to an oblique.
    bool shear = false;

    FontFace() = default;
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
};

}  // namespace quimbara

#endif
