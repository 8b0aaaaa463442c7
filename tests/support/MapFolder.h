#ifndef TEST_MAPFOLDER_H
#define TEST_MAPFOLDER_H

#include <cstdint>
#include <string>

// Maps written by a test into a folder of their own with the files they
// name, for checks of where files are looked for and of reloads after the
// files change on disk.
namespace mapfolder {

// A fresh folder in the test temporary folder, removed with everything in
// it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_Path; }
    // Writes a file at `name` inside the folder (making the folders it
    // names) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;

private:
    std::string m_Path;
};

// The working directory moved to a folder for one scope.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;
    bool entered() const { return m_Entered; }

private:
    std::string m_Before;
    bool m_Entered = false;
};

// A 24-bit BMP of width x height pixels all of the colour 0xRRGGBB.
std::string solidBmp(int width, int height, uint32_t rgb);

// Moves a file's modification time on by a few seconds, so that a change is
// seen whatever the resolution of the file system's clock.
void markChanged(const std::string& path);

// The side of the tiles of the maps below, in pixels.
constexpr int kTile = 16;

// An embedded tileset of one kTile-square tile cut from `image`.
std::string embeddedTileset(const std::string& image);
// The same as a tileset file, and a map's reference to such a file.
std::string tilesetFile(const std::string& image);
std::string tilesetReference(const std::string& file);
// A map of 2 x 1 cells, both showing the tileset's one tile, with the map
// property "version" set to `version`.
std::string twoCellMap(const std::string& tilesetElement, const std::string& version);

}  // namespace mapfolder

#endif
