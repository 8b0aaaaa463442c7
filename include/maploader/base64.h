#ifndef BASE64_H
#define BASE64_H

#include <string>
#include <vector>

namespace quimbara {

// Base64 text in the encoding of RFC 4648 with its standard alphabet
// (A-Z, a-z, 0-9, '+', '/') and '=' as the pad character. Neither direction
// fails: the encoder takes any bytes and the decoder stops where its input
// stops being base64 (at the end, at the first '=' or at the first character
// outside the alphabet, blanks and line breaks included).

/// Encodes in_len bytes; zero bytes inside the input are ordinary data. The
/// text has 4 x ceil(in_len / 3) characters, padded with '='.
std::string base64_encode(const unsigned char* bytes_to_encode, unsigned int in_len);

/// Decodes the text up to its first character that is not base64 data; one
/// element per decoded byte, each 0..255. A final group of two or three
/// characters gives one or two bytes, a lone final character none.
std::vector<int> base64_decode(const std::string& encoded_string);

/// The same decoding with the bytes stored as bytes: a quarter of the memory
/// for the megabytes of layer data that large maps hold.
std::vector<unsigned char> base64_decode_bytes(const std::string& encoded_string);
/// The same for `length` characters from `text`, which need not end there.
std::vector<unsigned char> base64_decode_bytes(const char* text, size_t length);

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using quimbara::base64_encode;
using quimbara::base64_decode;
using quimbara::base64_decode_bytes;
/// @endcond

#endif
