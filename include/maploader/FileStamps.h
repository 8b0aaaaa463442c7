#ifndef QUIMBARA_FILESTAMPS_H
#define QUIMBARA_FILESTAMPS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// \class quimbara::FileStamps
/// What files looked like at one moment (whether each was there, its
/// modification time and its size), to tell later whether any of them has
/// changed on disk. Includes no graphics library.
namespace quimbara {

class FileStamps {
public:
    /// Takes the stamps of these files now, in place of those held.
    void take(const std::vector<std::string>& paths);
    /// Whether any file held has changed since its stamp was taken: written
    /// to (another time or size), removed, or made where there was none.
    bool changed() const { return !changedFiles().empty(); }
    /// Those files, in the order they were stamped.
    std::vector<std::string> changedFiles() const;

private:
    struct Stamp {
        std::string path;
        bool exists = false;
        std::filesystem::file_time_type time{};
        std::uintmax_t size = 0;

        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const std::string& path);

    std::vector<Stamp> m_Stamps;
};

}  // namespace quimbara

#endif
