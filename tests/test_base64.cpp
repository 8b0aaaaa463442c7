// Base64 codec: the RFC 4648 vectors, where decoding stops, partial groups,
// full byte range, and round trips over random byte strings.
#include <clocale>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base64.h"

namespace {

// Reading each byte as unsigned char keeps 0x80 to 0xff as 128 to 255; through a signed char they
// would turn negative and never match the decoder's values.
std::vector<int> ints(const std::string& bytes) {
    std::vector<int> out;
    for (unsigned char c : bytes) out.push_back(c);
    return out;
}

// Pointer and length travel together, so NUL bytes inside the string are encoded like any others.
std::string encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()),
                         static_cast<unsigned int>(bytes.size()));
}

struct EncodeCase {
    std::string bytes;
    std::string text;
};

// Strings holding NUL need the explicit length, because the plain constructor stops at the first
// one. Worked case: fb ff splits into 111110, 111111 and 1111 padded to 111100, which is 62, 63,
// 60, hence "+/8=".
const EncodeCase kEncodeCases[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
    {std::string("\0\0\0", 3), "AAAA"},
    {std::string("a\0b", 3), "YQBi"},
    {"\xff\xff\xff", "////"},
    {"\xfb\xff", "+/8="},
    {std::string("\x01\0\0\0\0\x01\0\0", 8), "AQAAAAABAAA="},
};

struct DecodeCase {
    const char* why;
    std::string text;
    std::string bytes;
};

// In "Zm9" the last character is 61 (111101); only its top four bits finish the 'o', so it decodes
// like "Zm8". A hex escape swallows every hex digit after it, so the character following \x80 or
// \xff must not be one; 'Y' is not.
const DecodeCase kDecodeCases[] = {
    {"empty text", "", ""},
    {"full groups", "Zm9vYmFy", "foobar"},
    {"two pads", "Zg==", "f"},
    {"one pad", "Zm8=", "fo"},
    {"pads optional: two characters", "Zg", "f"},
    {"pads optional: one pad after two characters", "Zg=", "f"},
    {"three characters give two bytes", "Zm8", "fo"},
    {"low bits of the last character are dropped", "Zm9", "fo"},
    {"a lone final character adds nothing", "Zm9vZ", "foo"},
    {"leading blank", " Zm9v", ""},
    {"leading line break", "\nZm9v", ""},
    {"line break after the first group", "Zm9v\nYmFy", "foo"},
    {"blank inside a group", "Zm 9v", "f"},
    {"'=' ends the text", "Zm9v=YmFy", "foo"},
    {"'=' mid group", "Zm9=YmFy", "fo"},
    {"url-safe '-' is foreign", "Zm9v-YmFy", "foo"},
    {"url-safe '_' is foreign", "Zm9v_YmFy", "foo"},
    {"byte 0x80 is foreign", "Zm9v\x80YmFy", "foo"},
    {"byte 0xff is foreign", "Zm9v\xffYmFy", "foo"},
    {"NUL is foreign", std::string("Zm9v\0YmFy", 9), "foo"},
    {"all values 63", "////", "\xff\xff\xff"},
    {"all values 0", "AAAA", std::string("\0\0\0", 3)},
    {"'+' and '/' are values 62 and 63", "+/8=", "\xfb\xff"},
    {"the layer bytes of a 3 x 2 map", "AQAAAAAAAAACAAAABQAAAAABAAABAAAA",
     std::string("\x01\0\0\0\0\0\0\0\x02\0\0\0\x05\0\0\0\0\x01\0\0\x01\0\0\0", 24)},
};

}  // namespace

TEST(Base64, EncodesTheTable) {
    for (const EncodeCase& c : kEncodeCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(encode(c.bytes), c.text);
    }
}

TEST(Base64, DecodesTheTable) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(base64_decode(c.text), ints(c.bytes));
        // The byte-vector decoder must agree with the int one on every row, stops included.
        const std::vector<unsigned char> bytes = base64_decode_bytes(c.text);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes);
    }
}

TEST(Base64, ForeignCharactersStopDecodingWhateverTheLocale) {
    // Characters that a locale's alphabet test might accept stay foreign.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "C.UTF-8");
    for (int c = 0; c < 256; ++c) {
        const std::string text = std::string("Zm9v") + static_cast<char>(c) + "YmFy";
        // Spelled out as ranges because isalnum would itself depend on the locale set above.
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                              (c >= '0' && c <= '9') || c == '+' || c == '/';
        SCOPED_TRACE(c);
        // An alphabet character makes nine in a row: two full groups give 6 bytes and the ninth
        // adds nothing. Any other, '=' included, stops after "foo".
        EXPECT_EQ(base64_decode(text).size(), alphabet ? 6u : 3u);
    }
    // The locale is process-wide, so it is put back for later tests; EXPECT, unlike ASSERT, lets a
    // failing loop still get here.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(Base64, RandomBytesSurviveARoundTrip) {
    // The fixed seed makes a failing length repeatable.
    std::mt19937 random(20240521);
    std::uniform_int_distribution<int> byte(0, 255);
    for (unsigned int length = 0; length < 300; ++length) {
        std::string bytes(length, '\0');
        for (char& b : bytes) b = static_cast<char>(byte(random));
        const std::string text = encode(bytes);
        SCOPED_TRACE(length);
        // Dividing first rounds up to whole groups: 4 bytes give 6 / 3 * 4 = 8 characters.
        ASSERT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(base64_decode(text), ints(bytes));
    }
}
