#ifndef XMLNESTING_H
#define XMLNESTING_H

#include <cstddef>

namespace quimbara {

/// Measures how deeply the elements of an XML text nest, without parsing it,
/// so that a document nested too deeply for a recursive parser can be refused
/// before it is parsed. Text is fed in pieces of any size; comments, CDATA
/// sections, declarations and quoted attribute values are skipped. Text that
/// is not well-formed is measured all the same: it may only overestimate.
class XmlNesting {
public:
    /// Scans the next piece of the document.
    void feed(const char* text, size_t size);

    /// The deepest nesting of elements with content seen so far: "<a></a>"
    /// is 1, "<a><b/></a>" is 1 too, since an empty element opens no level.
    int deepest() const { return m_Deepest; }

private:
    enum class State {
        Text,
        TagOpen,
        Bang,
        Comment,
        CData,
        SkipToTagEnd,
        InTag,
        Declaration,
        InQuote
    };

    void step(char c);
    void bang(char c);

    State m_State = State::Text;
    int m_Depth = 0;
    int m_Deepest = 0;
    const char* m_Opener = nullptr;  // "--" or "[CDATA[" being matched after "<!"
    int m_BangLength = 0;            // characters of it matched so far
    int m_Run = 0;                   // '-' or ']' just seen, to find the end of a comment or CDATA
    char m_Quote = 0;
    State m_QuoteOf = State::InTag;  // the tag or declaration a quoted value belongs to
    bool m_PrevLt = false;           // '<' just seen inside a declaration's quoted value
    char m_LastInTag = 0;
};

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using XmlNesting = quimbara::XmlNesting;
/// @endcond

#endif
