#ifndef QUIMBARA_CHOSENFILES_H
#define QUIMBARA_CHOSENFILES_H

#include <string>
#include <vector>

#include "TMXReader.h"
#include "TMXWorld.h"

// The files the map viewer's page wrote for one choice of the user, under a
// folder of the page's file system (/maps/N): how a path there is shown to
// the user (as chosen: its path inside the chosen folder or zip), the one
// line a refusal is told in, and, for files chosen loose (without their
// folders), where a file a map names is found when it is not at its path:
// the one chosen file of that name.
namespace quimbara {

/// What a chosen file holds, from its name (and a JSON file's "type").
enum class FileKind { Map, World, Tileset, Template, Other };

/// The kind of the file at `path`: .tmx/.tmj maps, .world worlds, .tsx/.tsj
/// tilesets, .tx/.tj templates, and a .json file by its "type" (or, for
/// files of editors that wrote none, a map's "orientation" or a world's
/// "maps" or "patterns").
FileKind fileKind(const std::string& path);

/// One choice's files and how they are told and found.
class ChosenFiles {
public:
    /// Takes the files now under `folder` as the choice; `loose` says
    /// whether some were chosen without their folders.
    void choose(const std::string& folder, bool loose);

    /// A path under the folder as the user chose it (the folder's own part
    /// dropped, "." and ".." folded); other paths as they are.
    std::string shown(const std::string& path) const;
    /// The one line telling that the file at `path` was refused and why:
    /// "<shown path> refused: <reason>", the reason as a loader gave it
    /// (its "Warning: " or "Error loading <path>: " lead and a closing
    /// "; map refused" dropped) with every path in it shown as chosen.
    std::string refusal(const std::string& path, const std::string& reason) const;

    /// For loose files, the one chosen file whose name is the missing
    /// path's; empty for none, or for several (ambiguity() then names
    /// them), or when the files were chosen with their folders.
    std::string standIn(const std::string& missing);
    /// standIn as a reader's hook; it lives as long as this.
    TMXReader::MissingFileHook missingFileHook();
    /// Why the last lookups found no single file: the name met and every
    /// chosen file of that name; empty when none was ambiguous since the
    /// last choose().
    const std::string& ambiguity() const { return m_Ambiguity; }

    /// For loose files, makes each map of the world that is not where the
    /// world places it a link to the chosen file of its name, when that
    /// place lies inside the folder.
    void linkWorldMaps(const TMXWorld& world);

private:
    std::string m_Folder;
    bool m_Loose = false;
    std::vector<std::string> m_Files;
    std::string m_Ambiguity;
};

}  // namespace quimbara

#endif
