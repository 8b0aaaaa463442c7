/*
 * Checks the structure of a font file's bytes before a font parser gets them, and answers with an
 * empty string for an accepted file or the reason for refusing it. The first four bytes send the
 * data either straight to checkFace or to checkCollection, which runs checkFace on each face its
 * directory lists. Each range is held against the file size before anything in it is read, so the
 * order of the tests matters. Glyph data is not examined, only the directory, the head table's
 * magic number and which tables are present.
 */
#include "FontFileCheck.h"

#include <set>

namespace quimbara {
namespace {

// sfnt versions of a single face, and the tag of a collection.
constexpr uint32_t kTrueType = 0x00010000;
constexpr uint32_t kAppleTrue = 0x74727565;   // 'true'
constexpr uint32_t kOpenTypeCff = 0x4F54544F; // 'OTTO'
constexpr uint32_t kCollection = 0x74746366;  // 'ttcf'

// The offset table (12 bytes) and each table record (16 bytes).
constexpr size_t kOffsetTableBytes = 12;
constexpr size_t kTableRecordBytes = 16;
// Real faces have a few dozen tables; more is a file built to make the
// parser walk.
constexpr uint32_t kMaxTables = 256;
constexpr uint32_t kMaxCollectionFaces = 64;
// The head table: 54 bytes, magic number at offset 12.
constexpr uint32_t kHeadBytes = 54;
constexpr uint32_t kHeadMagic = 0x5F0F3CF5;

// A table tag from its four characters.
uint32_t tag(const char* name) {
    // The casts to uint8_t keep a negative char from spreading its sign over the higher bytes.
    // "head" gives 0x68656164, which is what read32 makes of the same four bytes in a file.
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

uint32_t read32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

uint16_t read16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

// Whether [offset, offset + length) lies inside a file of `size` bytes,
// counted in 64 bits so that no sum wraps.
bool inside(uint64_t offset, uint64_t length, size_t size) {
    // The first test keeps size - offset from wrapping. In a file of 100 bytes, offset 90 with
    // length 10 fits and length 11 does not.
    return offset <= size && length <= size - offset;
}

std::string checkFace(const uint8_t* data, size_t size, uint32_t faceOffset) {
    if (!inside(faceOffset, kOffsetTableBytes, size))
        return "offset table outside the file";
    const uint8_t* head = data + faceOffset;
    const uint32_t version = read32(head);
    if (version != kTrueType && version != kAppleTrue && version != kOpenTypeCff)
        return "not a TrueType or OpenType face";
    const uint32_t numTables = read16(head + 4);
    if (numTables == 0 || numTables > kMaxTables)
        return "table count " + std::to_string(numTables) + " out of range";
    // Ten tables in a face at offset 0 end at 12 + 10 * 16 = 172. Once this end is known to be
    // inside the file, the loop can read every record unchecked.
    const uint64_t directoryEnd = uint64_t(faceOffset) + kOffsetTableBytes +
                                  uint64_t(numTables) * kTableRecordBytes;
    if (directoryEnd > size)
        return "table directory runs past the end of the file";

    std::set<uint32_t> tags;
    for (uint32_t i = 0; i < numTables; ++i) {
        const uint8_t* record = head + kOffsetTableBytes + i * kTableRecordBytes;
        const uint32_t tableTag = read32(record);
        // Table offsets count from the start of the file, not of the face, so they are applied to
        // data and not to head.
        const uint32_t offset = read32(record + 8);
        const uint32_t length = read32(record + 12);
        if (!inside(offset, length, size))
            return "a table lies outside the file";
        // The set belongs to one call, so faces of a collection may share a table while one face
        // may not list it twice.
        if (!tags.insert(tableTag).second)
            return "a table is listed twice";
        if (tableTag == tag("head")) {
            if (length < kHeadBytes)
                return "head table too short";
            if (read32(data + offset + 12) != kHeadMagic)
                return "head table has the wrong magic number";
        }
    }
    for (const char* name : {"cmap", "head", "hhea", "hmtx", "maxp"})
        if (!tags.count(tag(name)))
            return std::string("no ") + name + " table";
    const bool outlines = (tags.count(tag("glyf")) && tags.count(tag("loca"))) ||
                          tags.count(tag("CFF ")) || tags.count(tag("CFF2"));
    if (!outlines)
        return "no glyph outlines (glyf with loca, or CFF)";
    return {};
}

std::string checkCollection(const uint8_t* data, size_t size) {
    if (!inside(0, kOffsetTableBytes, size))
        return "collection header outside the file";
    const uint32_t faces = read32(data + 8);
    if (faces == 0 || faces > kMaxCollectionFaces)
        return "collection face count out of range";
    if (!inside(kOffsetTableBytes, uint64_t(faces) * 4, size))
        return "collection directory runs past the end of the file";
    for (uint32_t i = 0; i < faces; ++i) {
        std::string why = checkFace(data, size, read32(data + kOffsetTableBytes + 4 * i));
        if (!why.empty())
            return "face " + std::to_string(i) + ": " + why;
    }
    return {};
}

}  // namespace

// The minimum size must be tested before read32, which needs four bytes.
std::string checkFontFile(const uint8_t* data, size_t size) {
    if (size > kMaxFontFileBytes)
        return "file larger than " + std::to_string(kMaxFontFileBytes >> 20) + " MB";
    if (size < kOffsetTableBytes)
        return "file too short for a font";
    if (read32(data) == kCollection)
        return checkCollection(data, size);
    return checkFace(data, size, 0);
}

}  // namespace quimbara
