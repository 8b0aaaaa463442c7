/*
 * Registers the DejaVu font files that a folder holds with a FontLibrary, each under the generic
 * names of its family, such as "serif", and the family's own name.
 */
#include "FontTable.h"

#include <fstream>
#include <initializer_list>

namespace quimbara {
namespace {

// One family: the names it answers to and its files' names, regular, bold,
// italic and bold italic.
struct Family {
    std::initializer_list<const char*> names;
    const char* files[4];
};

const Family kFamilies[] = {
    {{"sans-serif", "sans", "DejaVu Sans"},
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
    {{"serif", "DejaVu Serif"},
     {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
      "DejaVuSerif-BoldItalic.ttf"}},
    {{"monospace", "mono", "DejaVu Sans Mono"},
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
};

bool readable(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

int addDejaVuFamilies(FontLibrary& fonts, const std::string& folder) {
    // An empty folder keeps an empty prefix, so the bare file names are opened relative to the
    // working directory.
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int added = 0;
    for (const Family& family : kFamilies)
        for (int style = 0; style < 4; ++style) {
            const std::string path = prefix + family.files[style];
            // A missing file costs its own style only.
            if (!readable(path)) continue;
            // Bit 0 of the style is bold and bit 1 italic, so 3 is bold italic: kFamilies must
            // list its files in that order.
            for (const char* name : family.names) fonts.addFile(name, style & 1, style & 2, path);
            ++added;
        }
    return added;
}

}  // namespace quimbara
