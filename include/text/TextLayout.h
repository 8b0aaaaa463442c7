#ifndef QUIMBARA_TEXT_TEXTLAYOUT_H
#define QUIMBARA_TEXT_TEXTLAYOUT_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quimbara {

class Font;

/// Where each line sits across the box (Justify spreads every line but a
/// paragraph's last over the box's width at its spaces).
enum class TextHAlign { Left, Center, Right, Justify };
/// Where the block of lines sits in the box's height.
enum class TextVAlign { Top, Center, Bottom };

/// How text is laid out. The box's top-left corner is (0, 0), y down.
struct TextOptions {
    bool kerning = true;      ///< Pair kerning from the font's GPOS (and `kern`) tables.
    bool wrap = false;        ///< Break lines at spaces to fit `width`; a longer word is broken.
    float width = 0;          ///< The box's width (wrapping, alignment); 0 = no box width.
    float height = 0;         ///< The box's height (alignment, overflow); 0 = unbounded.
    TextHAlign hAlign = TextHAlign::Left;  ///< Alignment of each line.
    TextVAlign vAlign = TextVAlign::Top;   ///< Alignment of the block of lines.
};

/// One glyph placed: the pen position of its origin on its baseline.
struct PlacedGlyph {
    uint32_t glyph = 0;  ///< Glyph index in the font.
    float x = 0;         ///< Pen x, fractional (advances are not rounded).
    float y = 0;         ///< Baseline y, a whole pixel.
};

/// One laid-out line: its glyphs and its extents, for underline and
/// strike-out.
struct TextLine {
    size_t firstGlyph = 0;  ///< Index of its first glyph in TextLayout::glyphs.
    size_t glyphCount = 0;  ///< How many glyphs it has.
    float left = 0;         ///< Pen x where it starts.
    float right = 0;        ///< Pen x where its last visible glyph ends (trailing spaces left out).
    float top = 0;          ///< Top of the line (a whole pixel).
    float baseline = 0;     ///< Baseline: top + ascent.
};

/// Text laid out in a box.
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  ///< Every glyph drawn, line after line.
    std::vector<TextLine> lines;      ///< The lines kept.
    float width = 0;   ///< The widest line's advance (trailing spaces left out).
    float height = 0;  ///< Height of the block of lines kept.
};

/// Shapes UTF-8 text (invalid bytes become U+FFFD) with the font and lays it
/// out: '\n' (and "\r\n") breaks lines; with `wrap` and a width, lines break
/// at spaces and a word wider than the box is broken between characters.
/// Lines are one lineHeight() apart, each starting on a whole pixel. With a
/// box height, lines stop after the first one that reaches it.
TextLayout layoutText(const Font& font, std::string_view utf8, const TextOptions& options = {});

/// The width and height layoutText gives the text.
struct TextSize {
    float width = 0;   ///< Widest line's advance.
    float height = 0;  ///< Lines times the line height.
};
/// Measures without building the glyph list's placement in a box.
TextSize measureText(const Font& font, std::string_view utf8, const TextOptions& options = {});

}  // namespace quimbara

#endif
