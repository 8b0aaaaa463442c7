#ifndef QUIMBARA_TMXWORLD_H
#define QUIMBARA_TMXWORLD_H

#include <string>
#include <vector>

/// \class quimbara::TMXWorld
/// A world of the map editor: many maps placed side by side in world pixels,
/// listed in a .world file (JSON) by name and place, or found by patterns
/// whose regular expression is matched against the map files in the world's
/// folder (the first two numbers it captures, times the multipliers, plus
/// the offsets, give a map's place). Reading a world reads no map: it only
/// says where each one goes. Includes no graphics library.
namespace quimbara {

/// One map of a world: its file as the world names it, where it is found,
/// its rectangle in world pixels, and the pattern that found it (its index
/// in patterns(); -1 for a map the world lists).
struct WorldMap {
    /// The map's file as the world names it (or the file a pattern matched).
    std::string fileName;
    /// Where the file is found, relative to the working directory.
    std::string path;
    /// The map's rectangle in world pixels.
    ///@{
    double x = 0, y = 0, width = 0, height = 0;
    ///@}
    /// The index of the pattern that found it in patterns(); -1 for a listed map.
    int pattern = -1;
};

/// One pattern of a world, as written.
struct WorldPattern {
    /// The regular expression matched against file names.
    std::string regexp;
    /// World pixels per unit of the numbers captured.
    ///@{
    double multiplierX = 1, multiplierY = 1;
    ///@}
    /// Added to a map's place, in world pixels.
    ///@{
    double offsetX = 0, offsetY = 0;
    ///@}
    /// The maps' size (the multipliers unless given).
    ///@{
    double mapWidth = 0, mapHeight = 0;
    ///@}
};

class TMXWorld {
public:
    /// Most maps one world holds, listed and found together (a world of
    /// 100 x 100 maps fits): a pattern that matches more files stops there,
    /// with a warning.
    static constexpr size_t kMaxMaps = 16384;
    /// Most entries of the world's folder a pattern looks at.
    static constexpr size_t kMaxFolderEntries = 1000000;
    /// Largest coordinate or size, in world pixels, a world may give (the
    /// editor keeps them in 32-bit integers); a map beyond is left out.
    static constexpr double kMaxCoordinate = 2147483647.0;

    /// Reads a .world file; false (with one line saying why, kept in
    /// problem()) when it cannot be read, is not JSON or holds no world. A
    /// map entry that is unusable (no file, a size that is not above 0, a
    /// place or size that is not a finite number within kMaxCoordinate, the
    /// world file itself, a file named twice) is left out with a warning,
    /// as is a pattern that cannot be used: one that is not a regular
    /// expression, one that needs what cannot be matched in time linear in
    /// a file name's length (back-references, look-around), or one too
    /// large. Patterns are matched by RE2 (Perl's syntax without those), so
    /// no pattern makes reading a world slow. A later load replaces the
    /// world, failed or not.
    bool load(const std::string& path);

    /// The maps, listed ones first in the file's order, then each pattern's
    /// matches in file-name order.
    const std::vector<WorldMap>& maps() const { return m_Maps; }
    /// The patterns, in the file's order.
    const std::vector<WorldPattern>& patterns() const { return m_Patterns; }
    /// The world's onlyShowAdjacentMaps flag, as written.
    bool onlyShowAdjacentMaps() const { return m_OnlyAdjacent; }
    /// The .world file read last.
    const std::string& path() const { return m_Path; }
    /// The maps whose rectangle overlaps (x, y, w, h) by more than an edge,
    /// in maps() order, appended to `found`. A rectangle whose side is not a
    /// finite number above 0 finds nothing.
    void mapsIn(double x, double y, double w, double h, std::vector<const WorldMap*>& found) const;
    /// The world's bounds: the smallest rectangle holding every map (all 0
    /// for a world without maps).
    void bounds(double& x, double& y, double& w, double& h) const;
    /// Why the last load failed; empty after a successful one.
    const std::string& problem() const { return m_Problem; }

private:
    bool fail(const std::string& why);

    std::vector<WorldMap> m_Maps;
    std::vector<WorldPattern> m_Patterns;
    bool m_OnlyAdjacent = false;
    std::string m_Path;
    std::string m_Problem;
};

}  // namespace quimbara

#endif
