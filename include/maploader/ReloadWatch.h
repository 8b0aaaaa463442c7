#ifndef QUIMBARA_RELOADWATCH_H
#define QUIMBARA_RELOADWATCH_H

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "FileStamps.h"

/// \class quimbara::ReloadWatch
/// When a map read from files is read again while a game runs (the
/// reloadIfChanged of TMXLoader and of the map views): the files a load read
/// (the map, its tilesets, templates and pictures, as TMXReader::files lists
/// them) are stamped, and a reload is made when any of them changes.
///
/// Looking costs a stat or two per file; while nothing changes it is done at
/// most once per kCheckInterval, so a game may ask every frame. The first
/// look after a load or a reload attempt is made at once.
///
/// A reload that fails keeps the map held. The files of that map and those
/// the failed read looked at (say, a tileset the edited map names that is not
/// there yet) are stamped again, and the next attempt waits for their next
/// change: a broken file is read once per save, not once per frame.
/// Includes no graphics library.
namespace quimbara {

class ReloadWatch {
public:
    /// The clock the looks are timed with.
    using Clock = std::chrono::steady_clock;
    /// The least time between two looks at the files while nothing changes.
    static constexpr std::chrono::milliseconds kCheckInterval{250};
    /// Loads the map at that path; true when it took the old one's place.
    using Load = std::function<bool(const std::string& path)>;

    /// The files the latest read looked at, whether its map was taken or not.
    void noteRead(const std::vector<std::string>& files) { m_Read = files; }
    /// The latest read's map, from `path`, took the old one's place: its
    /// files are watched from now.
    void noteLoaded(const std::string& path);

    /// Calls `load` with the map's path when one of the files watched has
    /// changed; true when the new map took the old one's place. False, and
    /// nothing loaded, before any load.
    bool reloadIfChanged(const Load& load);
    /// The files the last look found changed (for `load` to refresh what it
    /// keeps of them, such as pictures cached by name).
    const std::vector<std::string>& changedFiles() const { return m_Changed; }

private:
    bool due();
    void waitForNextChange();

    std::string m_Path;
    std::vector<std::string> m_Read;    // the files of the latest read
    std::vector<std::string> m_Loaded;  // the files of the map held
    std::vector<std::string> m_Changed;
    FileStamps m_Stamps;
    Clock::time_point m_NextLook{};
};

}  // namespace quimbara

#endif
