// The map viewer's zip reader (web/viewer/ZipArchive), on archives built
// here in memory: stored and deflated members and folders are read; damaged,
// cut, hostile and unsupported archives are refused with their reason and
// leave no files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ZipArchive.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The text is the unpacked content; deflated chooses method 8 over method 0 (stored) when the
// archive is built. A folder is a member with a name ending in "/" and no text.
struct Member {
    std::string name;
    std::string text;
    bool deflated = false;
};

// An archive and where its first member's headers and the central directory start.
struct Built {
    Bytes bytes;
    // The last offset, end, is where the end record starts. firstLocal stays 0 because the first
    // member's local header opens the archive.
    size_t firstLocal = 0, firstCentral = 0, end = 0;
};

// Zip numbers are stored lowest byte first. put32 writes its low half first for the same reason,
// so 0x04034b50 becomes the bytes 50 4b 03 04, which begin with "PK".
void put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}
// Overwrites bytes that are already there, so the archive keeps its length and the offsets in
// Built stay right. The position and the byte after it must lie inside the archive.
void set16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void set32(Bytes& b, size_t at, uint32_t v) {
    set16(b, at, uint16_t(v));
    set16(b, at + 2, uint16_t(v >> 16));
}

Bytes rawDeflate(const std::string& text) {
    z_stream s{};
    // Negative window bits make zlib write raw deflate data without its own header and checksum,
    // which is the form a zip member holds.
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the largest size the output can need with these settings, so the single
    // deflate call with Z_FINISH has room to end the stream. The buffer is cut to the bytes really
    // written afterwards.
    Bytes out(deflateBound(&s, text.size()));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    s.avail_in = uInt(text.size());
    s.next_out = out.data();
    s.avail_out = uInt(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

// A zip archive as common tools write it: local headers with the data, the
// central directory, its end record.
Built build(const std::vector<Member>& members) {
    Built built;
    Bytes central;
    for (const Member& m : members) {
        const Bytes data = m.deflated ? rawDeflate(m.text) : Bytes(m.text.begin(), m.text.end());
        // The checksum covers the unpacked text even if the member is deflated.
        const uint32_t crc =
            crc32(0, reinterpret_cast<const Bytef*>(m.text.data()), uInt(m.text.size()));
        // Taken before the local header is appended, since the central entry must point at that
        // header's first byte.
        const uint32_t localAt = uint32_t(built.bytes.size());
        // The two headers share most fields in the same order, so one loop writes both. The
        // central one has two more bytes near the front, which puts its flags at offset 8 where
        // the local header has them at 6.
        for (Bytes* b : {&built.bytes, &central}) {
            put32(*b, b == &central ? 0x02014b50 : 0x04034b50);
            if (b == &central) put16(*b, 20);  // made by
            put16(*b, 20);                     // needed to extract
            put16(*b, 0);                      // flags
            put16(*b, m.deflated ? 8 : 0);
            put32(*b, 0);  // time and date
            put32(*b, crc);
            put32(*b, uint32_t(data.size()));
            put32(*b, uint32_t(m.text.size()));
            put16(*b, uint16_t(m.name.size()));
            put16(*b, 0);  // extra field
            if (b == &central) {
                put16(*b, 0);  // comment
                put16(*b, 0);  // disk
                put16(*b, 0);  // internal attributes
                put32(*b, 0);  // external attributes
                put32(*b, localAt);
            }
            b->insert(b->end(), m.name.begin(), m.name.end());
        }
        // The data follows the local header alone; the central entry just describes it.
        built.bytes.insert(built.bytes.end(), data.begin(), data.end());
    }
    built.firstCentral = built.bytes.size();
    built.bytes.insert(built.bytes.end(), central.begin(), central.end());
    // The end record is 22 bytes without a comment. Cases patch it by offset from here: volume
    // number at 4, entry counts at 8 and 10, directory offset at 16, comment length at 20.
    built.end = built.bytes.size();
    put32(built.bytes, 0x06054b50);
    put16(built.bytes, 0);
    put16(built.bytes, 0);
    put16(built.bytes, uint16_t(members.size()));
    put16(built.bytes, uint16_t(members.size()));
    put32(built.bytes, uint32_t(central.size()));
    put32(built.bytes, uint32_t(built.firstCentral));
    put16(built.bytes, 0);
    return built;
}

// The run of spaces packs well, so the packed and unpacked sizes of the deflated member differ.
const std::string kMap = "<map orientation=\"orthogonal\">" + std::string(300, ' ') + "</map>";

// The folder stands between the two files, so skipping it has to move the picture up to index 1.
// The deflated map comes first because the patches below aim at the first member.
std::vector<Member> sample() {
    return {
        {"maps/level.tmx", kMap, true}, {"maps/", "", false}, {"maps/tiles.png", "PNG!", false}};
}

TEST(ZipArchive, ReadsStoredAndDeflatedMembersAndSkipsFolders) {
    quimbara::ZipArchive zip;
    ASSERT_TRUE(zip.read(build(sample()).bytes)) << zip.problem();
    ASSERT_EQ(zip.files().size(), 2u);
    EXPECT_EQ(zip.files()[0].name, "maps/level.tmx");
    EXPECT_EQ(std::string(zip.files()[0].bytes.begin(), zip.files()[0].bytes.end()), kMap);
    EXPECT_EQ(zip.files()[1].name, "maps/tiles.png");
    EXPECT_EQ(std::string(zip.files()[1].bytes.begin(), zip.files()[1].bytes.end()), "PNG!");
    EXPECT_EQ(zip.problem(), "");
}

TEST(ZipArchive, AnArchiveCommentIsAllowed) {
    Built built = build(sample());
    const std::string comment = "made by hand";
    // The length must match the bytes appended. With these 12 the end record starts 34 bytes
    // before the end of the archive instead of 22.
    set16(built.bytes, built.end + 20, uint16_t(comment.size()));
    built.bytes.insert(built.bytes.end(), comment.begin(), comment.end());
    quimbara::ZipArchive zip;
    EXPECT_TRUE(zip.read(built.bytes)) << zip.problem();
}

struct Refusal {
    const char* what;
    // A function, so that each archive is built when the test loop asks for it.
    std::function<Bytes()> archive;
    const char* reason;  // a part of problem()
};

// Offsets inside the central directory entry and local header of the first member.
constexpr size_t kFlags = 8, kMethod = 10, kCrc = 16, kPacked = 20, kSize = 24, kLocalAt = 42;

// Builds a new sample for each call, so one case's damage never reaches another. Fields patched in
// the central entry keep their old value in the local header, so the two then disagree.
Bytes patched(const std::function<void(Built&)>& change) {
    Built built = build(sample());
    change(built);
    return built.bytes;
}

// With the first 40 bytes cut, the end record is whole but its offsets are stale: the directory it
// describes would end at the old b.end, 18 bytes past the end of the shortened archive (22 - 40).
const Refusal kRefusals[] = {
    {"empty", [] { return Bytes(); }, "not a zip archive"},
    {"text", [] { return Bytes(100, 'x'); }, "not a zip archive"},
    {"last byte cut", [] { return patched([](Built& b) { b.bytes.pop_back(); }); },
     "not a zip archive"},
    {"first bytes cut",
     [] { return patched([](Built& b) { b.bytes.erase(b.bytes.begin(), b.bytes.begin() + 40); }); },
     "outside the archive"},
    {"directory past the end",
     [] { return patched([](Built& b) { set32(b.bytes, b.end + 16, 0xFFFFFFF0u); }); },
     "outside the archive"},
    {"more entries than the directory holds",
     [] {
         // Both counts are raised to 9 so that they still agree with each other; what is wrong is
         // that the directory holds three entries.
         return patched([](Built& b) {
             set16(b.bytes, b.end + 8, 9);
             set16(b.bytes, b.end + 10, 9);
         });
     },
     "central directory"},
    {"several volumes", [] { return patched([](Built& b) { set16(b.bytes, b.end + 4, 1); }); },
     "several volumes"},
    {"ZIP64 sizes",
     [] { return patched([](Built& b) { set32(b.bytes, b.firstCentral + kSize, 0xFFFFFFFFu); }); },
     "ZIP64"},
    {"leaves its folder",
     [] {
         return build({{"../escape.tmx", "x", false}}).bytes;
     },
     "leaves its folder"},
    {"absolute name",
     [] {
         return build({{"/etc/map.tmx", "x", false}}).bytes;
     },
     "leaves its folder"},
    {"backslashes",
     [] {
         return build({{"maps\\..\\x.tmx", "x", false}}).bytes;
     },
     "leaves its folder"},
    {"encrypted",
     [] { return patched([](Built& b) { set16(b.bytes, b.firstCentral + kFlags, 1); }); },
     "encrypted"},
    {"another method",
     [] { return patched([](Built& b) { set16(b.bytes, b.firstCentral + kMethod, 12); }); },
     "method 12"},
    {"beyond the size limit",
     [] { return patched([](Built& b) { set32(b.bytes, b.firstCentral + kSize, 0x7FFFFFFF); }); },
     "limit"},
    {"local header elsewhere",
     [] { return patched([](Built& b) { set32(b.bytes, b.firstCentral + kLocalAt, 7); }); },
     "local header"},
    {"data past the end",
     [] { return patched([](Built& b) { set32(b.bytes, b.firstCentral + kPacked, 0x00FFFFFF); }); },
     "cut short"},
    {"deflated data damaged",
     [] {
         return patched([](Built& b) {
             // Local header of 30 bytes plus a name of 14 puts the packed data at 44. A first byte
             // of 0xFF selects deflate's reserved block type, which no decoder accepts.
             const size_t data = b.firstLocal + 30 + std::string("maps/level.tmx").size();
             for (size_t i = 0; i < 6; ++i) b.bytes[data + i] = 0xFF;
         });
     },
     "damaged"},
    {"wrong CRC", [] { return patched([](Built& b) { b.bytes[b.firstCentral + kCrc] ^= 1; }); },
     "CRC"},
    {"stored sizes differ",
     [] {
         // A stored member has equal packed and unpacked sizes; here the entry says 3 packed and 2
         // unpacked.
         Built b = build({{"a.txt", "abc", false}});
         set32(b.bytes, b.firstCentral + kSize, 2);
         return b.bytes;
     },
     "sizes"},
};

TEST(ZipArchive, RefusesWhatItCannotReadSafely) {
    for (const Refusal& r : kRefusals) {
        quimbara::ZipArchive zip;
        EXPECT_FALSE(zip.read(r.archive())) << r.what;
        // Looks for a part of the message, so its other words may change without breaking the
        // case.
        EXPECT_NE(zip.problem().find(r.reason), std::string::npos)
            << r.what << ": " << zip.problem();
        EXPECT_TRUE(zip.files().empty()) << r.what;
    }
}

TEST(ZipArchive, AFailedReadForgetsTheFilesOfTheOneBefore) {
    quimbara::ZipArchive zip;
    ASSERT_TRUE(zip.read(build(sample()).bytes));
    // Ten zero bytes are shorter than an end record, so this read fails on the same object that
    // has just held two files.
    EXPECT_FALSE(zip.read(Bytes(10, 0)));
    EXPECT_TRUE(zip.files().empty());
}

}  // namespace
