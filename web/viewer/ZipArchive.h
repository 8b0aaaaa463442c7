#ifndef QUIMBARA_ZIPARCHIVE_H
#define QUIMBARA_ZIPARCHIVE_H

#include <cstdint>
#include <string>
#include <vector>

// The files of a zip archive held in memory, for the map viewer: a map with
// its tilesets, templates and pictures dropped as one file. Stored and
// deflated members are read (deflate through zlib's inflate); encrypted,
// multi-volume and ZIP64 archives are refused. Every offset and size read
// from the archive is checked against the bytes held before it is used, each
// member's CRC-32 is checked, and the expanded sizes are limited.
namespace quimbara {

struct ZipFile {
    std::string name;  // a relative path with '/' between its parts
    std::vector<uint8_t> bytes;
};

class ZipArchive {
public:
    // The most a member and all of them together may expand to.
    static constexpr uint64_t kLargestFile = 64u << 20;
    static constexpr uint64_t kLargestTotal = 256u << 20;

    // Reads every file (folders are skipped) into files(). False, with
    // problem() saying why, for an archive that is not a zip, is cut short
    // or damaged, uses what is not read here, names a path that would leave
    // the folder it is unpacked into, or expands past the limits; files()
    // is then empty.
    bool read(const std::vector<uint8_t>& archive);

    const std::vector<ZipFile>& files() const { return m_Files; }
    const std::string& problem() const { return m_Problem; }

private:
    bool fail(const std::string& why);

    std::vector<ZipFile> m_Files;
    std::string m_Problem;
};

}  // namespace quimbara

#endif
