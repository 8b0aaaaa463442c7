#ifndef QUIMBARA_TEXT_FONTFILECHECK_H
#define QUIMBARA_TEXT_FONTFILECHECK_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace quimbara {

/// The largest font file read (DejaVu's biggest face is under 1 MB; CJK
/// faces reach 20 MB).
constexpr size_t kMaxFontFileBytes = 64u << 20;

/// Checks a TrueType / OpenType file (or each face of a collection) before
/// FreeType sees it: a sane number of tables, every table inside the file
/// without overflow, the tables every face needs (cmap, head, hhea, hmtx,
/// maxp, and glyf with loca or CFF/CFF2) present, and a head table of the
/// right size and magic. Returns an empty string when the file is fine,
/// else why it is refused.
std::string checkFontFile(const uint8_t* data, size_t size);

}  // namespace quimbara

#endif
