#include "TextLayout.h"

#include <algorithm>
#include <cmath>

#include "FontFace.h"
#include "FontLibrary.h"

namespace quimbara {
namespace {

// One shaped glyph of a paragraph: its advance and offsets in pixels, and
// whether it draws a space (a place to break and to stretch).
struct Shaped {
    uint32_t glyph;
    uint32_t cluster;
    float advance;
    float xOffset, yOffset;
    bool space;
};

// A line before it is placed: a run of a paragraph's glyphs.
struct Draft {
    const std::vector<Shaped>* glyphs;
    size_t begin, end;    // [begin, end) of glyphs
    size_t visibleEnd;    // end without trailing spaces
    bool paragraphEnd;
};

std::vector<Shaped> shape(const Font& font, std::string_view paragraph, bool kerning) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, paragraph.data(), static_cast<int>(paragraph.size()), 0,
                       static_cast<int>(paragraph.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Lines are laid out left to right (no bidirectional reordering).
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                                 HB_FEATURE_GLOBAL_END};
    hb_shape(font.face().hb, buffer, kerning ? nullptr : &noKerning, kerning ? 0 : 1);

    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    const float embolden = font.face().embolden / 64.0f;
    std::vector<Shaped> out;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const uint32_t cluster = info[i].cluster;
        const bool space = cluster < paragraph.size() &&
                           (paragraph[cluster] == ' ' || paragraph[cluster] == '\t');
        out.push_back({info[i].codepoint, cluster, position[i].x_advance / 64.0f + embolden,
                       position[i].x_offset / 64.0f, position[i].y_offset / 64.0f, space});
    }
    hb_buffer_destroy(buffer);
    return out;
}

// Where the glyphs from `begin` on stop fitting `width`: after the last
// space run that fits, else between clusters (a word wider than the box),
// but never before one cluster is on the line.
size_t breakAt(const std::vector<Shaped>& glyphs, size_t begin, float width) {
    float pen = 0;
    size_t afterSpace = begin;
    for (size_t i = begin; i < glyphs.size(); ++i) {
        if (glyphs[i].space) {
            // Spaces hang past the edge; the line may break after them.
            pen += glyphs[i].advance;
            afterSpace = i + 1;
            continue;
        }
        if (pen + glyphs[i].advance > width && i > begin) {
            if (afterSpace > begin)
                return afterSpace;
            size_t cut = i;
            while (cut > begin && glyphs[cut].cluster == glyphs[cut - 1].cluster)
                --cut;
            return cut > begin ? cut : i;
        }
        pen += glyphs[i].advance;
    }
    return glyphs.size();
}

size_t visibleEnd(const std::vector<Shaped>& glyphs, size_t begin, size_t end) {
    while (end > begin && glyphs[end - 1].space)
        --end;
    return end;
}

float advanceOf(const Draft& line, size_t end) {
    float pen = 0;
    for (size_t i = line.begin; i < end; ++i)
        pen += (*line.glyphs)[i].advance;
    return pen;
}

// Splits one paragraph's glyphs into lines.
void breakParagraph(const std::vector<Shaped>& glyphs, const TextOptions& options,
                    std::vector<Draft>& out) {
    const bool wrap = options.wrap && options.width > 0;
    size_t begin = 0;
    do {
        const size_t end = wrap ? breakAt(glyphs, begin, options.width) : glyphs.size();
        out.push_back({&glyphs, begin, end, visibleEnd(glyphs, begin, end), end == glyphs.size()});
        begin = end;
    } while (begin < glyphs.size());
}

// The paragraphs of the text: split at '\n', a "\r\n" counted as one.
std::vector<std::string_view> paragraphs(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        out.push_back(line);
        if (end == std::string_view::npos)
            return out;
        start = end + 1;
    }
}

float alignOffset(float free, TextHAlign align) {
    switch (align) {
    case TextHAlign::Center:
        return std::round(free / 2);
    case TextHAlign::Right:
        return std::round(free);
    default:
        return 0;
    }
}

float blockOffset(const TextOptions& options, float height) {
    if (options.height <= 0)
        return 0;
    switch (options.vAlign) {
    case TextVAlign::Center:
        return std::round((options.height - height) / 2);
    case TextVAlign::Bottom:
        return std::round(options.height - height);
    default:
        return 0;
    }
}

// Places one line's glyphs from pen x `left` on `baseline`; a justified
// line shares `extra` pixels among its inner spaces.
void placeLine(const Draft& draft, float left, float baseline, float extra, TextLayout& out) {
    size_t spaces = 0;
    for (size_t i = draft.begin; i < draft.visibleEnd; ++i)
        spaces += (*draft.glyphs)[i].space;
    const float stretch = spaces > 0 ? extra / spaces : 0;

    TextLine line;
    line.firstGlyph = out.glyphs.size();
    line.left = left;
    float pen = left;
    for (size_t i = draft.begin; i < draft.end; ++i) {
        const Shaped& g = (*draft.glyphs)[i];
        out.glyphs.push_back({g.glyph, pen + g.xOffset, baseline - g.yOffset});
        if (i < draft.visibleEnd)
            line.right = pen + g.advance + (g.space ? stretch : 0);
        pen += g.advance + (g.space && i < draft.visibleEnd ? stretch : 0);
    }
    if (draft.visibleEnd == draft.begin)
        line.right = left;
    line.glyphCount = out.glyphs.size() - line.firstGlyph;
    line.baseline = baseline;
    out.lines.push_back(line);
}

}  // namespace

TextLayout layoutText(const Font& font, std::string_view utf8, const TextOptions& options) {
    // Shape each paragraph once, then break them into lines.
    std::vector<std::vector<Shaped>> shaped;
    for (std::string_view paragraph : paragraphs(utf8))
        shaped.push_back(shape(font, paragraph, options.kerning));
    std::vector<Draft> drafts;
    for (const std::vector<Shaped>& glyphs : shaped)
        breakParagraph(glyphs, options, drafts);

    // Lines one line height apart, each top rounded up to a whole pixel;
    // with a box height, none after the first that reaches it.
    std::vector<float> tops;
    float height = 0;
    for (size_t i = 0; i < drafts.size(); ++i) {
        tops.push_back(std::ceil(height));
        height = tops.back() + font.lineHeight();
        if (options.height > 0 && height >= options.height)
            break;
    }
    drafts.resize(tops.size());

    TextLayout out;
    out.height = height;
    for (const Draft& draft : drafts)
        out.width = std::max(out.width, advanceOf(draft, draft.visibleEnd));
    const float boxWidth = options.width > 0 ? options.width : out.width;
    const float top = blockOffset(options, height);
    for (size_t i = 0; i < drafts.size(); ++i) {
        const Draft& draft = drafts[i];
        const float free = boxWidth - advanceOf(draft, draft.visibleEnd);
        const bool justify = options.hAlign == TextHAlign::Justify && !draft.paragraphEnd;
        const float left = alignOffset(free, options.hAlign);
        const float lineTop = top + tops[i];
        placeLine(draft, left, lineTop + std::round(font.ascent()), justify ? std::max(0.0f, free) : 0,
                  out);
        out.lines.back().top = lineTop;
    }
    return out;
}

TextSize measureText(const Font& font, std::string_view utf8, const TextOptions& options) {
    const TextLayout layout = layoutText(font, utf8, options);
    return {layout.width, layout.height};
}

}  // namespace quimbara
