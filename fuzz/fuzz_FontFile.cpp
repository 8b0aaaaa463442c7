// Feeds arbitrary bytes to Quimbara::text as a font file: the table
// directory check, then (for what it lets through) FreeType's loading,
// HarfBuzz's shaping with kerning and wrapping, and glyph rendering into
// an atlas, regular and with synthetic bold and italic. A file the check
// refuses must give the fallback font or none, never a crash.
#include <cstdio>
#include <cstdlib>

#include "FontFileCheck.h"
#include "FontLibrary.h"
#include "FuzzSupport.h"
#include "GlyphAtlas.h"
#include "Log.h"
#include "TextLayout.h"

namespace {

const std::string& fontPath() {
    static const std::string path = fuzzsupport::scratchName("font", ".ttf");
    return path;
}

// Every script the layout meets in a map: Latin with kerning pairs and
// marks, Greek, Cyrillic, Arabic, CJK, an emoji and invalid UTF-8.
constexpr const char* kText =
    "AVATAR To Wa fi ffl\xC3\xA9\xCC\x81 \xCE\xA9\xCE\xB1 \xD0\x96\n"
    "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x99\x82 \xFF\xFE end";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    quimbara::setLogLevel(quimbara::LogLevel::Off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const bool accepted = quimbara::checkFontFile(data, size).empty();
    if (!accepted)
        return 0;
    if (!fuzzsupport::writeFile(fontPath(), data, size))
        return 0;

    quimbara::FontLibrary library;
    // No fallback: what is drawn comes from the input or nothing.
    library.setFallback("");
    library.addFile("Fuzz", false, false, fontPath());
    quimbara::GlyphAtlas atlas(256);
    for (const quimbara::FontRequest& request :
         {quimbara::FontRequest{"Fuzz", 13, false, false}, quimbara::FontRequest{"Fuzz", 40, true, true}}) {
        std::shared_ptr<quimbara::Font> font = library.font(request);
        if (!font)
            return 0;
        quimbara::TextOptions options;
        options.wrap = true;
        options.width = 120;
        options.height = 200;
        options.hAlign = quimbara::TextHAlign::Justify;
        const quimbara::TextLayout layout = quimbara::layoutText(*font, kText, options);
        if (layout.lines.empty())
            std::abort();
        std::vector<quimbara::GlyphQuad> quads;
        atlas.quads(*font, layout, 0.25f, 0, quads);
        for (const quimbara::GlyphQuad& quad : quads)
            if (quad.page >= atlas.pageCount() || quad.u + quad.width > atlas.pageWidth() ||
                quad.v + quad.height > atlas.pageHeight(quad.page))
                std::abort();
    }
    return 0;
}
