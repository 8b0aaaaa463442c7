/*
 * Tells which files have changed since they were last recorded: take stores a stamp of each path,
 * and changedFiles stamps the same paths again and compares. Contents are not read, only
 * existence, time and size.
 */
#include "FileStamps.h"

namespace quimbara {

bool FileStamps::Stamp::operator==(const Stamp& other) const {
    return exists == other.exists && time == other.time && size == other.size;
}

// A file that cannot be looked at counts as missing: when it can be again,
// that is a change.
FileStamps::Stamp FileStamps::stampOf(const std::string& path) {
    Stamp stamp;
    stamp.path = path;
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return stamp;
    stamp.time = std::filesystem::last_write_time(path, error);
    if (error) return stamp;
    stamp.size = std::filesystem::file_size(path, error);
    // Set last, so a stamp counts as existing only when both time and size could be read.
    stamp.exists = !error;
    return stamp;
}

void FileStamps::take(const std::vector<std::string>& paths) {
    m_Stamps.clear();
    m_Stamps.reserve(paths.size());
    for (const std::string& path : paths) m_Stamps.push_back(stampOf(path));
}

// Leaves the stored stamps alone, so a file that stays different is reported on each call until
// take runs again.
std::vector<std::string> FileStamps::changedFiles() const {
    std::vector<std::string> changed;
    for (const Stamp& stamp : m_Stamps)
        if (!(stampOf(stamp.path) == stamp)) changed.push_back(stamp.path);
    return changed;
}

}  // namespace quimbara
