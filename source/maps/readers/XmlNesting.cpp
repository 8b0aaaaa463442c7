#include "XmlNesting.h"

#include <cstring>

namespace quimbara {

namespace {

constexpr char kComment[] = "--";
constexpr char kCData[] = "[CDATA[";

// The first character of an element's name, as the parser tells it.
bool startsName(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 127 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

void XmlNesting::feed(const char* text, size_t size) {
    const char* p = text;
    const char* end = text + size;
    while (p < end) {
        // Long runs of text (layer data) are skipped to the next tag at once.
        if (m_State == State::Text) {
            p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p)));
            if (p == nullptr) return;
        }
        step(*p++);
    }
}

void XmlNesting::step(char c) {
    switch (m_State) {
        case State::Text:
            if (c == '<') m_State = State::TagOpen;
            break;
        case State::TagOpen:
            // The parser's own rule: '<' and a letter, '_' or a byte from 127
            // up starts an element; anything else it does not know is read
            // up to the first '>' and opens nothing.
            if (c == '/') {
                if (m_Depth > 0) --m_Depth;
                m_State = State::SkipToTagEnd;
            } else if (c == '!') {
                m_BangLength = 0;
                m_State = State::Bang;
            } else if (c == '?') {
                m_LastInTag = 0;
                m_State = State::Declaration;
            } else if (c == '>') {
                m_State = State::Text;
            } else if (startsName(c)) {
                m_LastInTag = c;
                m_State = State::InTag;
            } else {
                m_State = State::SkipToTagEnd;
            }
            break;
        case State::Bang: bang(c); break;
        case State::Comment:
        case State::CData: {
            const char closer = m_State == State::Comment ? '-' : ']';
            if (c == '>' && m_Run >= 2)
                m_State = State::Text;
            else
                m_Run = c == closer ? m_Run + 1 : 0;
            break;
        }
        case State::SkipToTagEnd:
            if (c == '>') m_State = State::Text;
            break;
        case State::InTag:
        case State::Declaration:
            // A quote opens a value only after '=', as the parser reads
            // attributes; a quote anywhere else makes it fail.
            if ((c == '"' || c == '\'') && m_LastInTag == '=') {
                m_Quote = c;
                m_QuoteOf = m_State;
                m_PrevLt = false;
                m_State = State::InQuote;
            } else if (c == '>') {
                // "<name ... />" opens and closes at once; a declaration opens nothing.
                if (m_State == State::InTag && m_LastInTag != '/' && ++m_Depth > m_Deepest)
                    m_Deepest = m_Depth;
                m_State = State::Text;
            } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                m_LastInTag = c;
            }
            break;
        case State::InQuote:
            if (c == m_Quote) {
                m_LastInTag = c;
                m_State = m_QuoteOf;
            } else if (m_QuoteOf == State::Declaration) {
                // The parser reads only some declaration values as quoted, so
                // it may have left the declaration already: every element
                // start in here counts as a level, so the measure can only
                // come out deeper than the parse.
                if (m_PrevLt && startsName(c) && ++m_Depth > m_Deepest) m_Deepest = m_Depth;
                m_PrevLt = c == '<';
            }
            break;
    }
}

// After "<!": a comment, a CDATA section, or a declaration such as DOCTYPE
// (skipped to its first '>'). The first character decides which opener to
// match, the next ones must continue it.
void XmlNesting::bang(char c) {
    if (m_BangLength == 0) m_Opener = c == '-' ? kComment : c == '[' ? kCData : nullptr;
    if (m_Opener == nullptr || c != m_Opener[m_BangLength]) {
        m_State = c == '>' ? State::Text : State::SkipToTagEnd;
        return;
    }
    if (m_Opener[++m_BangLength] == '\0') {
        m_Run = 0;
        m_State = m_Opener == kComment ? State::Comment : State::CData;
    }
}

}  // namespace quimbara
