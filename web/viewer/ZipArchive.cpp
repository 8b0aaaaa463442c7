/*
 * Unpacks a zip archive held in memory into a list of named files, or gives a reason and no files
 * at all. read() finds the record at the archive's end, walks the central directory it points to,
 * and for each member checks name, flags, method and sizes before it reaches the local header and
 * the data. Each offset taken from the archive is tested against its size before bytes are read
 * there. The data is copied or inflated, then compared with its CRC.
 */
#include "ZipArchive.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace quimbara {

namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kLongestComment = 0xFFFF;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncrypted = 1;  // general purpose flag bit 0

// Little-endian reads at an offset the caller has checked.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(u16(b, at)) | uint32_t(u16(b, at + 2)) << 16;
}

// Whether `length` bytes from `at` lie inside the archive, without overflow.
bool inside(const std::vector<uint8_t>& b, uint64_t at, uint64_t length) {
    // Comparing length with what is left avoids at + length, which could wrap. In 100 bytes, 11
    // from 90 fail, as only 10 are left.
    return at <= b.size() && length <= b.size() - at;
}

// A member's name as a path inside the unpacking folder: '/' separated,
// relative, with no "." or ".." part; empty when it is not such a path.
std::string safeName(const std::string& raw) {
    // An accepted name comes back unchanged. "a/b.tmx" passes, while "a//b", "a/../b" and "/a"
    // give the empty string.
    if (raw.empty() || raw[0] == '/' || raw.find('\\') != std::string::npos ||
        raw.find('\0') != std::string::npos || raw.find(':') != std::string::npos)
        return "";
    size_t start = 0;
    while (start <= raw.size()) {
        const size_t end = std::min(raw.find('/', start), raw.size());
        const std::string part = raw.substr(start, end - start);
        // An empty part only ends a folder's name ("dir/").
        if (part == "." || part == ".." || (part.empty() && end != raw.size())) return "";
        start = end + 1;
    }
    return raw;
}

// The offset of the end of central directory record: the last signature
// whose record (with its comment) ends exactly at the archive's end.
bool findEnd(const std::vector<uint8_t>& b, size_t& end) {
    if (b.size() < kEndSize) return false;
    // The comment is at most 65535 bytes, so the search need not go further back: in 70000 bytes
    // it runs from 69978 down to 4443.
    const size_t lowest = b.size() - kEndSize - std::min(b.size() - kEndSize, kLongestComment);
    // Starting one higher lets the decrement in the test run the body for lowest itself, even when
    // that is 0.
    for (size_t at = b.size() - kEndSize + 1; at-- > lowest;) {
        if (u32(b, at) == kEndSignature && at + kEndSize + u16(b, at + 20) == b.size()) {
            end = at;
            return true;
        }
    }
    return false;
}

// Inflates raw deflate data to exactly `size` bytes.
bool inflateRaw(const uint8_t* data, size_t length, std::vector<uint8_t>& out, size_t size) {
    out.assign(size, 0);
    z_stream stream{};
    // Negative window bits tell zlib to expect raw deflate data, with no zlib header or checksum,
    // as zip members hold it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    // zlib counts in uInt; the limits keep both sizes far below it.
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(length);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(size);
    // All input and room for all output are there, so one call must finish. Data that inflates to
    // more than size never reaches Z_STREAM_END, and data that inflates to less fails the
    // total_out test.
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return whole;
}

}  // namespace

bool ZipArchive::fail(const std::string& why) {
    // Files read before the failure are dropped, so a caller never sees half an archive.
    m_Files.clear();
    m_Problem = why;
    return false;
}

bool ZipArchive::read(const std::vector<uint8_t>& b) {
    m_Files.clear();
    m_Problem.clear();
    size_t end = 0;
    if (!findEnd(b, end)) return fail("not a zip archive (no end of central directory)");
    const uint16_t disk = u16(b, end + 4), directoryDisk = u16(b, end + 6);
    const uint16_t here = u16(b, end + 8), count = u16(b, end + 10);
    const uint32_t directorySize = u32(b, end + 12), directoryAt = u32(b, end + 16);
    if (disk != 0 || directoryDisk != 0 || here != count)
        return fail("archives split over several volumes are not read");
    if (count == 0xFFFF || directoryAt == 0xFFFFFFFF) return fail("ZIP64 archives are not read");
    if (!inside(b, directoryAt, directorySize) || directoryAt + uint64_t(directorySize) > end)
        return fail("the central directory lies outside the archive");

    uint64_t total = 0;
    size_t at = directoryAt;
    for (unsigned i = 0; i < count; ++i) {
        if (!inside(b, at, kCentralSize) || u32(b, at) != kCentralSignature)
            return fail("entry " + std::to_string(i + 1) + " of the central directory is damaged");
        const uint16_t flags = u16(b, at + 8), method = u16(b, at + 10);
        const uint32_t crc = u32(b, at + 16), packed = u32(b, at + 20), size = u32(b, at + 24);
        const uint16_t nameLength = u16(b, at + 28), extraLength = u16(b, at + 30),
                       commentLength = u16(b, at + 32);
        const uint32_t localAt = u32(b, at + 42);
        const uint64_t entryLength =
            kCentralSize + uint64_t(nameLength) + extraLength + commentLength;
        if (!inside(b, at, entryLength))
            return fail("entry " + std::to_string(i + 1) +
                        " of the central directory is cut short");
        const std::string raw(reinterpret_cast<const char*>(&b[at + kCentralSize]), nameLength);
        // Moves on before the folder test below, whose continue would otherwise read the same
        // entry again.
        at += entryLength;

        if (!raw.empty() && raw.back() == '/') continue;  // a folder
        const std::string name = safeName(raw);
        if (name.empty()) return fail("the member name \"" + raw + "\" leaves its folder");
        if ((flags & kEncrypted) != 0) return fail(name + " is encrypted");
        if (method != kStored && method != kDeflated)
            return fail(name + " is compressed with method " + std::to_string(method) +
                        " (only stored and deflated members are read)");
        if (packed == 0xFFFFFFFF || size == 0xFFFFFFFF || localAt == 0xFFFFFFFF)
            return fail("ZIP64 archives are not read");
        // The declared sizes are summed before the member is unpacked, so one that passes the
        // limit is refused before memory is taken for it.
        total += size;
        if (size > kLargestFile || total > kLargestTotal)
            return fail(name + " expands past the viewer's limit");

        if (!inside(b, localAt, kLocalSize) || u32(b, localAt) != kLocalSignature)
            return fail("the local header of " + name + " is damaged");
        // The local header's own lengths are used, as its extra field may differ from the central
        // one. At 0 with a 5-byte name and no extra field, the data starts at 35.
        const uint64_t dataAt =
            localAt + kLocalSize + uint64_t(u16(b, localAt + 26)) + u16(b, localAt + 28);
        if (!inside(b, dataAt, packed)) return fail("the data of " + name + " is cut short");

        ZipFile file{name, {}};
        const uint8_t* data = b.data() + dataAt;
        if (method == kStored) {
            // inside() checked packed bytes but size bytes are copied, so the two must be equal.
            if (packed != size) return fail("the sizes of the stored member " + name + " differ");
            file.bytes.assign(data, data + size);
        } else if (!inflateRaw(data, packed, file.bytes, size)) {
            return fail("the data of " + name + " is damaged");
        }
        const uLong sum = crc32(crc32(0, nullptr, 0), file.bytes.data(), static_cast<uInt>(size));
        if (sum != crc) return fail("the data of " + name + " fails its CRC check");
        m_Files.push_back(std::move(file));
    }
    return true;
}

}  // namespace quimbara
