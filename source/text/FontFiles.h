#ifndef QUIMBARA_TEXT_FONTFILES_H
#define QUIMBARA_TEXT_FONTFILES_H

#include <string>
#include <vector>

#include "FontLibrary.h"

namespace quimbara {

// Where font files come from: those a game gave by family, then the
// system's through fontconfig.
class FontFiles {
public:
    void add(const std::string& family, bool bold, bool italic, const std::string& path);
    // The file given for the request's family: the exact style if given,
    // else the regular one with bold and italic synthesised.
    bool findAdded(const FontRequest& request, FontLibrary::Resolved& out) const;
    // fontconfig's best match, as fc-match picks it (false without
    // fontconfig or when it matches nothing).
    static bool findSystem(const FontRequest& request, FontLibrary::Resolved& out);

private:
    struct Entry {
        std::string family;
        bool bold, italic;
        std::string path;
    };
    std::vector<Entry> m_Entries;
};

}  // namespace quimbara

#endif
