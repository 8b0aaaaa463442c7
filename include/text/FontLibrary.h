#ifndef QUIMBARA_TEXT_FONTLIBRARY_H
#define QUIMBARA_TEXT_FONTLIBRARY_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace quimbara {

class FontFiles;
struct FontFace;
struct FreeType;

/// A font asked for by what a map or a game names: a family, a pixel size
/// (the em, as the editor's "pixelSize"), bold and italic.
struct FontRequest {
    std::string family;    ///< Family name ("DejaVu Sans", "serif", "Arial"...); empty = sans-serif.
    int pixelSize = 16;    ///< Size of the em in pixels (clamped to 1..1024).
    bool bold = false;     ///< Bold: the real bold face when there is one, else emboldened.
    bool italic = false;   ///< Italic: the real italic face when there is one, else sheared.
};

/// 8-bit coverage of one glyph as FreeType renders it (greyscale, light
/// hinting), with its bearing from the pen position.
struct GlyphBitmap {
    int width = 0;                ///< Columns of coverage.
    int height = 0;               ///< Rows of coverage.
    int left = 0;                 ///< Pixels from the (whole-pixel) pen x to the first column.
    int top = 0;                  ///< Pixels from the baseline up to the first row.
    std::vector<uint8_t> coverage;///< width * height bytes, top row first; 0 = empty, 255 = full.
};

/// One face of a font file at one pixel size, shaped by HarfBuzz and
/// rasterised by FreeType. Made and kept by a FontLibrary; never copied.
class Font {
public:
    /// Closes the face (the file's bytes go with the last font using them).
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Pixels from the baseline up to the top of a line.
    float ascent() const { return m_Ascent; }
    /// Pixels from the baseline down to the bottom of a line (positive).
    float descent() const { return m_Descent; }
    /// Height of one line: ascent() + descent().
    float lineHeight() const { return m_Ascent + m_Descent; }
    /// Pixels from the baseline down to the top of an underline.
    float underlinePosition() const { return m_UnderlinePosition; }
    /// Thickness of an underline or a strike-out line, at least one pixel.
    float underlineThickness() const { return m_UnderlineThickness; }
    /// Pixels from the baseline up to the top of a strike-out line.
    float strikeOutPosition() const { return m_StrikeOutPosition; }
    /// The em in pixels this face was made at.
    int pixelSize() const { return m_PixelSize; }
    /// A number no other Font of the process has: the key of its glyphs in
    /// an atlas.
    uint64_t id() const { return m_Id; }
    /// The file the face was read from (or the name it was registered by).
    const std::string& file() const { return m_File; }
    /// Whether bold is drawn by emboldening the outlines of a regular face.
    bool syntheticBold() const { return m_SyntheticBold; }
    /// Whether italic is drawn by shearing the outlines of an upright face.
    bool syntheticItalic() const { return m_SyntheticItalic; }

    /// Renders a glyph with its pen x shifted right by `phase / phases` of a
    /// pixel (sub-pixel placement); an unknown glyph or an empty one (a
    /// space) gives an empty bitmap.
    GlyphBitmap render(uint32_t glyph, int phase = 0, int phases = 1) const;

    /// The face's internals (FreeType and HarfBuzz objects), for the layout.
    const FontFace& face() const { return *m_Face; }

private:
    friend class FontLibrary;
    Font(std::unique_ptr<FontFace> face, const std::string& file, int pixelSize,
         bool syntheticBold, bool syntheticItalic);
    void readMetrics();

    std::unique_ptr<FontFace> m_Face;
    std::string m_File;
    int m_PixelSize;
    bool m_SyntheticBold, m_SyntheticItalic;
    uint64_t m_Id;
    float m_Ascent = 0, m_Descent = 0;
    float m_UnderlinePosition = 0, m_UnderlineThickness = 1, m_StrikeOutPosition = 0;
};

/// Finds, checks, loads and keeps fonts. A request is resolved in this
/// order: the files given to addFile (family names compared without case),
/// then the system's fonts through fontconfig as `fc-match` picks them
/// (when built with fontconfig), then the fallback file. A file whose table
/// directory fails checkFontFile, or that FreeType cannot open, is refused
/// with one log line, and the fallback serves in its place.
class FontLibrary {
public:
    /// A library with fontconfig's "sans-serif" (or the build's file) as fallback.
    FontLibrary();
    /// Drops the library's fonts; fonts still held elsewhere stay usable.
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// The font for a request, made once and then shared; null only when
    /// neither the resolved file nor the fallback can be used.
    std::shared_ptr<Font> font(const FontRequest& request);

    /// The file used when a request resolves to nothing usable; until set,
    /// fontconfig's match for "sans-serif", or, in a build without
    /// fontconfig, the file QUIMBARA_TEXT_FALLBACK_FILE names (the web's
    /// /fonts/DejaVuSans.ttf), or none.
    void setFallback(const std::string& path);

    /// Serves `family` (with that bold and italic) from a font file, ahead
    /// of fontconfig: the way to give fonts where there is no fontconfig (the
    /// web), or to bundle a game's own. A family without a bold or italic
    /// entry synthesises them from its regular one.
    void addFile(const std::string& family, bool bold, bool italic, const std::string& path);

    /// The file a request resolves to, before it is checked, and whether its
    /// bold and italic have to be synthesised; empty when nothing matches.
    struct Resolved {
        std::string path;        ///< Font file.
        int faceIndex = 0;       ///< Face inside a collection.
        bool syntheticBold = false;   ///< Bold asked for, the file is not bold.
        bool syntheticItalic = false; ///< Italic asked for, the file is upright.
    };
    /// Resolves a request as font() does, without loading anything.
    Resolved resolve(const FontRequest& request) const;

private:
    std::shared_ptr<Font> load(const Resolved& file, int pixelSize);
    std::shared_ptr<const std::vector<uint8_t>> bytes(const std::string& path);

    std::unique_ptr<FontFiles> m_Files;
    std::shared_ptr<FreeType> m_FreeType;
    std::string m_Fallback;
    // Font files read and checked, by path (null when refused).
    std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> m_Bytes;
    // Fonts made, by file, face, size, synthetic bold and italic.
    std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<Font>> m_Fonts;
};

}  // namespace quimbara

#endif
