#ifndef TEST_LAYERBYTES_H
#define TEST_LAYERBYTES_H

#include <cstdint>
#include <string>
#include <vector>

// Layer data as the map editor writes it, made by the tests: gids as their
// four bytes, least significant first; base64 text; zlib, gzip and zstd
// packing.

std::string gidBytes(const std::vector<uint32_t>& gids);
std::string toBase64(const std::string& bytes);
// Compressed with zlib's own format (windowBits 15) or gzip's (31).
std::string deflated(const std::string& bytes, int windowBits);
std::string zstdPacked(const std::string& bytes);

#endif
