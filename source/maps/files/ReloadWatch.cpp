#include "ReloadWatch.h"

#include <algorithm>

namespace quimbara {

void ReloadWatch::noteLoaded(const std::string& path) {
    m_Path = path;
    m_Loaded = m_Read;
    m_Stamps.take(m_Loaded);
    m_NextLook = Clock::time_point{};
}

// A look that finds nothing puts the next one off; one that finds a change
// leaves the next to the reload that follows.
bool ReloadWatch::due() {
    const Clock::time_point now = Clock::now();
    if (m_Path.empty() || now < m_NextLook) return false;
    m_Changed = m_Stamps.changedFiles();
    if (!m_Changed.empty()) return true;
    m_NextLook = now + kCheckInterval;
    return false;
}

// The map held and the failed read's files, as they are now.
void ReloadWatch::waitForNextChange() {
    std::vector<std::string> files = m_Loaded;
    for (const std::string& path : m_Read)
        if (std::find(files.begin(), files.end(), path) == files.end()) files.push_back(path);
    m_Stamps.take(files);
    m_NextLook = Clock::time_point{};
}

bool ReloadWatch::reloadIfChanged(const Load& load) {
    if (!due()) return false;
    // The load replaces m_Path when it succeeds.
    const std::string path = m_Path;
    if (load(path)) return true;
    waitForNextChange();
    return false;
}

}  // namespace quimbara
