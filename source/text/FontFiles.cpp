/*
 * Turns a request for a family and style into a font file path, a face index and the styles still
 * to be synthesised. Files registered with add are searched by findAdded, while findSystem asks
 * fontconfig and keeps no state of its own here. Both return false when they find nothing and then
 * leave the result as it was, so a caller can try one after the other with the same object.
 */
#include "FontFiles.h"

#include <algorithm>
#include <cctype>

#ifdef QUIMBARA_TEXT_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quimbara {
namespace {

// The sizes must match first, because std::equal reads as many characters of b as a has. The
// lambda takes unsigned char since std::tolower is undefined for negative values.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

}  // namespace

// Adding the same family and style again replaces the path, so there is one entry at most for each
// combination.
void FontFiles::add(const std::string& family, bool bold, bool italic, const std::string& path) {
    for (Entry& entry : m_Entries)
        if (sameName(entry.family, family) && entry.bold == bold && entry.italic == italic) {
            entry.path = path;
            return;
        }
    m_Entries.push_back({family, bold, italic, path});
}

bool FontFiles::findAdded(const FontRequest& request, FontLibrary::Resolved& out) const {
    const Entry* best = nullptr;
    for (const Entry& entry : m_Entries) {
        if (!sameName(entry.family, request.family))
            continue;
        // An exact style wins; else an entry with no style the request lacks
        // (its missing bold or italic is synthesised).
        if (entry.bold == request.bold && entry.italic == request.italic) {
            best = &entry;
            break;
        }
        // For a bold italic request, a regular entry scores 0 and a bold one 1, so the bold one
        // wins and only the italic is synthesised. A bold entry never serves a regular request, as
        // boldness cannot be taken away. On a tie the entry added first stays.
        if ((!entry.bold || request.bold) && (!entry.italic || request.italic) &&
            (!best || entry.bold + entry.italic > best->bold + best->italic))
            best = &entry;
    }
    if (!best)
        return false;
    out.path = best->path;
    out.faceIndex = 0;
    out.syntheticBold = request.bold && !best->bold;
    out.syntheticItalic = request.italic && !best->italic;
    return true;
}

#ifdef QUIMBARA_TEXT_FONTCONFIG
bool FontFiles::findSystem(const FontRequest& request, FontLibrary::Resolved& out) {
    // The process's configuration, loaded once (null below names it).
    if (!FcInit())
        return false;
    FcConfig* config = nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    bool found = false;
    if (match) {
        FcChar8* file = nullptr;
        // These values stand when the match lacks the property.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // The string belongs to the match, so it is copied before FcPatternDestroy frees it.
            out.path = reinterpret_cast<const char*>(file);
            out.faceIndex = index;
            out.syntheticBold = request.bold && weight < FC_WEIGHT_DEMIBOLD;
            // An oblique face counts as slanted and is not sheared again.
            out.syntheticItalic = request.italic && slant == FC_SLANT_ROMAN;
            found = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}
#else
bool FontFiles::findSystem(const FontRequest&, FontLibrary::Resolved&) { return false; }
#endif

}  // namespace quimbara
