/*
 * Loads font files and makes Font objects that measure and render glyphs. A request goes from font
 * through resolve, which picks a file, to load, which gets checked bytes from the cache, opens
 * them in FreeType and HarfBuzz and keeps the finished Font. Bytes are cached by path and fonts by
 * path, face index, size and synthetic styles, so sizes of one file share its memory. Each face
 * holds its own references to the library handle and the bytes, and so a Font can outlive the
 * FontLibrary.
 */
#include "FontLibrary.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>

#include "FontFace.h"
#include FT_OUTLINE_H
#include <hb-ot.h>

#include "FontFileCheck.h"
#include "FontFiles.h"
#include "Log.h"

namespace quimbara {
namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 1024;
// FreeType's own emboldening strength: a 24th of the em.
constexpr int kEmboldenDivisor = 24;
// The oblique's shear, 16.16 fixed: about 12 degrees, as FreeType's
// FT_GlyphSlot_Oblique slants.
constexpr FT_Fixed kObliqueShear = 0x0366A;
// A glyph's outline bigger than this many pixels either way is not rendered:
// a hostile font could ask for a bitmap of gigabytes.
constexpr FT_Pos kMaxGlyphPixels = 2048;
// The generic family an empty request names.
constexpr const char* kDefaultFamily = "sans-serif";

// Ids are not reused, so a glyph cached under one font's id cannot be taken for a later font's.
std::atomic<uint64_t> nextFontId{1};

// 26.6 fixed point counts 64ths of a pixel: 96 becomes 1.5.
float fromFixed26(FT_Pos value) { return static_cast<float>(value) / 64.0f; }

// Returns null with the reason in `why`. An empty file is read successfully here and is refused
// later by checkFontFile as too short.
std::shared_ptr<std::vector<uint8_t>> readFile(const std::string& path, std::string& why) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        why = "cannot be opened";
        return nullptr;
    }
    // The file was opened at its end, so the position is its size; -1 means that it could not be
    // told.
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxFontFileBytes) {
        why = "is larger than a font file may be";
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes->data()), size)) {
        why = "cannot be read";
        return nullptr;
    }
    return bytes;
}

}  // namespace

FreeType::FreeType() {
    // A null library marks the failure: load tests for it and the destructor then has nothing to
    // close.
    if (FT_Init_FreeType(&library) != 0)
        library = nullptr;
}

FreeType::~FreeType() {
    if (library)
        FT_Done_FreeType(library);
}

// The members are released only after this body, so the font bytes and the library handle are
// still there when FT_Done_Face needs them.
FontFace::~FontFace() {
    if (hb)
        hb_font_destroy(hb);
    if (ft)
        FT_Done_Face(ft);
}

Font::Font(std::unique_ptr<FontFace> face, const std::string& file, int pixelSize,
           bool syntheticBold, bool syntheticItalic)
    : m_Face(std::move(face)),
      m_File(file),
      m_PixelSize(pixelSize),
      m_SyntheticBold(syntheticBold),
      m_SyntheticItalic(syntheticItalic),
      m_Id(nextFontId++) {
    // The face must already have its pixel size set, because the metrics are read from ft->size.
    readMetrics();
}

Font::~Font() = default;

void Font::readMetrics() {
    const FT_Face ft = m_Face->ft;
    const FT_Size_Metrics& metrics = ft->size->metrics;
    m_Ascent = fromFixed26(metrics.ascender);
    m_Descent = -fromFixed26(metrics.descender);
    // Underline and strike-out as the editor's toolkit draws them: the
    // post table's underline scaled to the size, the strike-out a third of
    // the ascent up.
    const float thickness = fromFixed26(FT_MulFix(ft->underline_thickness, metrics.y_scale));
    // FreeType gives the underline's centre with up as positive, so the sign is turned to measure
    // down from the baseline. A centre 1.8 pixels down with a thickness of 1 gives round(1.8 -
    // 0.5) = 1.
    const float centre = -fromFixed26(FT_MulFix(ft->underline_position, metrics.y_scale));
    m_UnderlineThickness = std::max(1.0f, std::round(thickness));
    m_UnderlinePosition = std::round(centre - m_UnderlineThickness / 2);
    m_StrikeOutPosition =
        std::max(1.0f, std::floor(m_Ascent / 3)) + std::floor(m_UnderlineThickness / 2);
}

// Draws one glyph as 8-bit coverage, or returns an empty bitmap on any failure, which GlyphAtlas
// treats as nothing to draw. Loading overwrites the face's single glyph slot even though the
// method is const, so two threads must not render from one Font at once.
GlyphBitmap Font::render(uint32_t glyph, int phase, int phases) const {
    GlyphBitmap out;
    const FT_Face ft = m_Face->ft;
    if (FT_Load_Glyph(ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0)
        return out;
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return out;
    FT_Outline& outline = slot->outline;
    if (m_Face->embolden)
        FT_Outline_Embolden(&outline, m_Face->embolden);
    if (m_Face->shear) {
        // Each point moves right by about 0.21 of its height above the baseline, so one 10 pixels
        // up moves about 2 pixels.
        FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
        FT_Outline_Transform(&outline, &shear);
    }
    // Phase 1 of 4 shifts the outline by 64 / 4 = 16 units, a quarter of a pixel.
    if (phases > 0 && phase > 0)
        FT_Outline_Translate(&outline, phase * 64 / phases, 0);
    // The box is measured after emboldening, shear and shift, so that the limit applies to the
    // outline that is really rendered.
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    if ((box.xMax - box.xMin) / 64 > kMaxGlyphPixels || (box.yMax - box.yMin) / 64 > kMaxGlyphPixels)
        return out;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return out;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.width == 0 || bitmap.rows == 0)
        return out;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.coverage.resize(size_t(out.width) * out.height);
    for (int row = 0; row < out.height; ++row) {
        // The pitch can include padding, so rows are copied one by one into a tight array. A
        // negative pitch means that rows are stored bottom up: the top row of ten is then the
        // tenth in memory.
        const uint8_t* source = bitmap.pitch >= 0
                                    ? bitmap.buffer + size_t(row) * bitmap.pitch
                                    : bitmap.buffer + size_t(out.height - 1 - row) * -bitmap.pitch;
        std::copy(source, source + out.width, out.coverage.begin() + size_t(row) * out.width);
    }
    return out;
}

FontLibrary::FontLibrary() : m_Files(std::make_unique<FontFiles>()) {
#ifdef QUIMBARA_TEXT_FALLBACK_FILE
    // A build without fontconfig (the web) names its fallback file.
    m_Fallback = QUIMBARA_TEXT_FALLBACK_FILE;
#endif
    FontRequest sans;
    sans.family = kDefaultFamily;
    Resolved system;
    // A system match replaces a fallback named by the build; without one, that fallback stays.
    if (FontFiles::findSystem(sans, system))
        m_Fallback = system.path;
}

FontLibrary::~FontLibrary() = default;

void FontLibrary::setFallback(const std::string& path) { m_Fallback = path; }

void FontLibrary::addFile(const std::string& family, bool bold, bool italic,
                          const std::string& path) {
    m_Files->add(family, bold, italic, path);
}

// Tries added files, then the system, then the fallback with the asked styles synthesised. The
// path can still be empty when there is no fallback, and load then returns null.
FontLibrary::Resolved FontLibrary::resolve(const FontRequest& asked) const {
    FontRequest request = asked;
    if (request.family.empty())
        request.family = kDefaultFamily;
    Resolved out;
    if (m_Files->findAdded(request, out) || FontFiles::findSystem(request, out))
        return out;
    out.path = m_Fallback;
    out.syntheticBold = request.bold;
    out.syntheticItalic = request.italic;
    return out;
}

std::shared_ptr<Font> FontLibrary::font(const FontRequest& request) {
    const int pixelSize = std::clamp(request.pixelSize, kMinPixelSize, kMaxPixelSize);
    Resolved file = resolve(request);
    if (std::shared_ptr<Font> made = load(file, pixelSize))
        return made;
    // The file is refused: the fallback's regular face, styled as asked.
    Resolved fallback;
    fallback.path = m_Fallback;
    fallback.syntheticBold = request.bold;
    fallback.syntheticItalic = request.italic;
    // Trying the same path again would fail in the same way.
    if (fallback.path.empty() || fallback.path == file.path)
        return nullptr;
    return load(fallback, pixelSize);
}

std::shared_ptr<const std::vector<uint8_t>> FontLibrary::bytes(const std::string& path) {
    auto known = m_Bytes.find(path);
    if (known != m_Bytes.end())
        return known->second;
    std::string why;
    std::shared_ptr<std::vector<uint8_t>> read = readFile(path, why);
    if (read) {
        why = checkFontFile(read->data(), read->size());
        if (!why.empty())
            read.reset();
    }
    if (!read)
        log(LogLevel::Warning, "Warning: font file \"" + path + "\" refused: " + why);
    // A refusal is stored as null too, so a bad file is read and reported once and later requests
    // fail quietly.
    m_Bytes[path] = read;
    return read;
}

std::shared_ptr<Font> FontLibrary::load(const Resolved& file, int pixelSize) {
    if (file.path.empty())
        return nullptr;
    const auto key = std::make_tuple(file.path, file.faceIndex, pixelSize, file.syntheticBold,
                                     file.syntheticItalic);
    auto known = m_Fonts.find(key);
    if (known != m_Fonts.end())
        return known->second;

    std::shared_ptr<const std::vector<uint8_t>> data = bytes(file.path);
    if (!data)
        return nullptr;
    if (!m_FreeType)
        m_FreeType = std::make_shared<FreeType>();
    if (!m_FreeType->library)
        return nullptr;
    auto face = std::make_unique<FontFace>();
    face->freeType = m_FreeType;
    face->bytes = data;
    // The order counts: the last two tests need an opened face, and the scale used for emboldening
    // below exists only once the size is set.
    if (FT_New_Memory_Face(m_FreeType->library, data->data(), static_cast<FT_Long>(data->size()),
                           file.faceIndex, &face->ft) != 0 ||
        !FT_IS_SCALABLE(face->ft) || FT_Set_Pixel_Sizes(face->ft, 0, pixelSize) != 0) {
        log(LogLevel::Warning, "Warning: font file \"" + file.path + "\" refused: FreeType cannot use it");
        // The whole file is marked as refused, for other sizes and face indexes as well. Fonts
        // already made from it keep their own reference to the bytes.
        m_Bytes[file.path] = nullptr;
        return nullptr;
    }
    // The product is the em in 26.6 pixels. At 24 pixels that is 1536, and 1536 / 24 = 64
    // emboldens by one pixel.
    if (file.syntheticBold)
        face->embolden = FT_MulFix(face->ft->units_per_EM, face->ft->size->metrics.y_scale) /
                         kEmboldenDivisor;
    face->shear = file.syntheticItalic;

    // HarfBuzz reads the bytes in place and gets no destroy callback, so FontFace::bytes must keep
    // them alive.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data->data()),
                                     static_cast<unsigned>(data->size()),
                                     HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(file.faceIndex));
    // This drops only the local reference: the face holds the blob, and the font in turn holds the
    // face.
    hb_blob_destroy(blob);
    face->hb = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // Positions in 26.6 pixels, unhinted: the editor places glyphs at
    // fractional advances.
    hb_font_set_scale(face->hb, pixelSize * 64, pixelSize * 64);
    hb_font_set_ppem(face->hb, static_cast<unsigned>(pixelSize), static_cast<unsigned>(pixelSize));
    // Advances come from HarfBuzz's own reading of the font tables, not from FreeType's hinted
    // glyphs.
    hb_ot_font_set_funcs(face->hb);

    std::shared_ptr<Font> made(new Font(std::move(face), file.path, pixelSize, file.syntheticBold,
                                        file.syntheticItalic));
    m_Fonts[key] = made;
    return made;
}

}  // namespace quimbara
