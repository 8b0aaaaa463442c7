#include "base64.h"

#include <cstddef>
#include <cstdint>

namespace quimbara {

namespace {

// The alphabet in the order of RFC 4648, Table 1: a character's position is
// its 6-bit value.
constexpr char base64_chars[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "abcdefghijklmnopqrstuvwxyz"
    "0123456789+/";

// Marks a byte outside the alphabet; no 24-bit group value has this bit.
constexpr uint32_t kNotBase64 = 0x80000000u;

// For each of the four positions in a group, the value of every byte already
// shifted into place (or kNotBase64). Built from the alphabet at compile time,
// so it owes nothing to the locale, and a group costs four lookups and three
// ORs instead of a search in the alphabet.
struct DecodeTables {
    uint32_t at[4][256];
};

constexpr DecodeTables makeDecodeTables() {
    DecodeTables t{};
    for (auto& position : t.at)
        for (auto& value : position) value = kNotBase64;
    for (uint32_t v = 0; v < 64; ++v) {
        const auto c = static_cast<unsigned char>(base64_chars[v]);
        t.at[0][c] = v << 18;
        t.at[1][c] = v << 12;
        t.at[2][c] = v << 6;
        t.at[3][c] = v;
    }
    return t;
}

constexpr DecodeTables kDecode = makeDecodeTables();

bool is_base64(unsigned char c) { return kDecode.at[3][c] != kNotBase64; }

// The 24-bit value of a group, with kNotBase64 set if any character is foreign.
uint32_t groupValue(const unsigned char* c) {
    return kDecode.at[0][c[0]] | kDecode.at[1][c[1]] | kDecode.at[2][c[2]] | kDecode.at[3][c[3]];
}

// Decodes the base64 prefix of the text in one pass into a result sized once
// for the whole text and trimmed to what was decoded.
template <typename Byte>
std::vector<Byte> decode(const char* encoded, size_t size) {
    const auto* text = reinterpret_cast<const unsigned char*>(encoded);
    std::vector<Byte> out(size / 4 * 3 + 2);

    Byte* o = out.data();
    size_t i = 0;
    for (; i + 4 <= size; i += 4, o += 3) {
        const uint32_t v = groupValue(text + i);
        if (v & kNotBase64) break;
        o[0] = static_cast<Byte>(v >> 16);
        o[1] = static_cast<Byte>((v >> 8) & 0xFF);
        o[2] = static_cast<Byte>(v & 0xFF);
    }

    // The walk stopped inside this group (or the text ended): k characters
    // give k - 1 bytes, and the bits of the last one beyond them are dropped.
    size_t k = 0;
    while (k < 3 && i + k < size && is_base64(text[i + k])) ++k;
    if (k > 1) {
        uint32_t v = kDecode.at[0][text[i]] | kDecode.at[1][text[i + 1]];
        if (k == 3) v |= kDecode.at[2][text[i + 2]];
        *o++ = static_cast<Byte>(v >> 16);
        if (k == 3) *o++ = static_cast<Byte>((v >> 8) & 0xFF);
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

}  // namespace

std::string base64_encode(const unsigned char* bytes_to_encode, unsigned int in_len) {
    std::string out;
    out.reserve((static_cast<size_t>(in_len) + 2) / 3 * 4);
    const unsigned char* b = bytes_to_encode;
    unsigned int left = in_len;
    for (; left >= 3; left -= 3, b += 3) {
        out += base64_chars[b[0] >> 2];
        out += base64_chars[((b[0] & 0x03) << 4) + (b[1] >> 4)];
        out += base64_chars[((b[1] & 0x0F) << 2) + (b[2] >> 6)];
        out += base64_chars[b[2] & 0x3F];
    }
    if (left > 0) {
        // The missing bytes count as zeros; the characters they alone would
        // give are replaced by pad characters.
        const unsigned char b1 = b[0], b2 = left == 2 ? b[1] : 0;
        out += base64_chars[b1 >> 2];
        out += base64_chars[((b1 & 0x03) << 4) + (b2 >> 4)];
        out += left == 2 ? base64_chars[(b2 & 0x0F) << 2] : '=';
        out += '=';
    }
    return out;
}

std::vector<int> base64_decode(const std::string& encoded_string) {
    return decode<int>(encoded_string.data(), encoded_string.size());
}

std::vector<unsigned char> base64_decode_bytes(const std::string& encoded_string) {
    return decode<unsigned char>(encoded_string.data(), encoded_string.size());
}

std::vector<unsigned char> base64_decode_bytes(const char* text, size_t length) {
    return decode<unsigned char>(text, length);
}

}  // namespace quimbara
