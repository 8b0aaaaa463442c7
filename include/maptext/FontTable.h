#ifndef QUIMBARA_FONTTABLE_H
#define QUIMBARA_FONTTABLE_H

#include <string>

#include "../text/FontLibrary.h"

// Families resolved by a table where there is no fontconfig (the web): the
// DejaVu files a Debian desktop resolves the generic families and their
// own names to, looked for in one folder.
namespace quimbara {

/// Serves "sans-serif" / "DejaVu Sans", "serif" / "DejaVu Serif" and
/// "monospace" / "DejaVu Sans Mono" (regular, bold, italic, bold italic)
/// from the DejaVu files found in `folder` (DejaVuSans.ttf,
/// DejaVuSans-Bold.ttf, DejaVuSans-Oblique.ttf, ...), as fontconfig
/// matches them on a desktop with fonts-dejavu. A style whose file is
/// missing is synthesised from the family's regular face; a family not in
/// the table falls to the library's fallback. Returns how many files were
/// added.
int addDejaVuFamilies(FontLibrary& fonts, const std::string& folder);

}  // namespace quimbara

#endif
