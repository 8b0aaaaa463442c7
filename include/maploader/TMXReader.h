#ifndef TMXREADER_H
#define TMXREADER_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TMXMap.h"

namespace quimbara {

class TMXProject;

/// Reads a map file in the editor's TMX format into a TMXMap: the map, its
/// tilesets (embedded, or external .tsx files), every layer (tile layers with
/// their data in any form or in chunks, object groups, image layers, groups),
/// objects with their templates (.tx files) resolved, and every property. It
/// needs no OpenGL context and no SDL: images are only measured (from their
/// headers), not decoded or uploaded.
///
/// Paths: by default (PathRule::DataMapsFirst) a file the map names (tileset,
/// image, template) is looked for first at "data/maps/" + its source,
/// relative to the working directory, and when nothing is there, relative to
/// the folder of the map. With PathRule::BesideNamingFile it is looked for
/// only where the editor looks: relative to the folder of the map. Files
/// named by other files (a tileset's image, a template's tileset) are always
/// relative to the folder of the file that names them.
///
/// What it writes to standard output while logging (the default): ">>>" and
/// the name of each element of the map file in document order (not those of
/// a layer's data, nor those of other files), "tileset: R x C" and
/// "spacing: N" for each tileset image, each finite tile layer's grid in
/// rows of 4-character numbers, and a "Warning: " line for whatever it
/// refuses or ignores.
///
/// Limits: map and chunk sizes, the cells of all layers, the tiles of all
/// tilesets, objects, and nesting are bounded, so no file can make it
/// allocate more than a small multiple of its own size beyond those bounds.
class TMXReader {
public:
    /// Called for each image tileset once its image has been found and cut,
    /// right after its "tileset:" and "spacing:" lines, with the tileset as
    /// read so far (the last of the map's tilesets). Returning false refuses
    /// the map.
    using TilesetImageHook = std::function<bool(const TMXTileset& tileset)>;
    /// Measures an image file of a format the reader's own decoder does not
    /// know (it reads PNG, JPEG, BMP, GIF, TGA, PSD, PIC, PNM and HDR
    /// headers); false when it is no image either.
    using ImageSizeHook = std::function<bool(const std::string& path, int& width, int& height)>;
    /// Asked for a file a map, tileset or template names (tileset, image,
    /// template) that is not where its path says: given that path, the path
    /// of a file to read in its place, or an empty string when there is
    /// none (the file is then missing as before). A page that holds files
    /// chosen loose finds them by name this way.
    using MissingFileHook = std::function<std::string(const std::string& path)>;

    /// Where a relative path the map file names is looked for (see above).
    enum class PathRule { DataMapsFirst, BesideNamingFile };

    /// Whether the element lines, tileset cuts and grids are written; warnings
    /// are written either way.
    void setLogging(bool on) { m_Logging = on; }
    /// Where relative paths are looked for (DataMapsFirst until set).
    void setPathRule(PathRule rule) { m_PathRule = rule; }
    /// Called for each image tileset's sheet as the reader reaches it.
    void onTilesetImage(TilesetImageHook hook) { m_Hook = std::move(hook); }
    /// Measures every other picture (collection tiles, image layers) in place of the built-in
    /// reader of image headers.
    void onOtherImageSize(ImageSizeHook hook) { m_OtherSizes = std::move(hook); }
    /// The project whose property types each map read is given (see
    /// TMXProject.h); null (the default) for none, the map as its files say.
    void setProject(std::shared_ptr<const quimbara::TMXProject> project) {
        m_Project = std::move(project);
    }
    /// Sets where missing named files are looked for (see MissingFileHook).
    void onMissingFile(MissingFileHook hook) { m_Missing = std::move(hook); }

    /// Fills `map` (emptied first) from the file. False when the file cannot be
    /// read or is not well-formed (nothing written) or when the map or a part
    /// of it is refused (after a "Warning: " line); `map` then holds whatever
    /// was read and is for the caller to drop.
    bool read(const std::string& path, TMXMap& map);

    /// Why the last read returned false, in one line: the text of its
    /// "Warning: " line, or for a file that cannot be read or parsed,
    /// "cannot be read or is not well-formed XML" (or JSON).
    const std::string& problem() const { return m_Problem; }
    /// Whether that reason was written as a "Warning: " line.
    bool problemWritten() const { return m_ProblemWritten; }
    /// Every file the last read opened or looked for, once each in the order
    /// first met: the map, and each tileset, template and picture file in
    /// every place it was looked for (found or not, so that a file made there
    /// later is known too). A failed read lists those it reached.
    const std::vector<std::string>& files() const { return m_Files; }

private:
    bool m_Logging = true;
    PathRule m_PathRule = PathRule::DataMapsFirst;
    TilesetImageHook m_Hook;
    ImageSizeHook m_OtherSizes;
    std::shared_ptr<const quimbara::TMXProject> m_Project;
    MissingFileHook m_Missing;
    std::string m_Problem;
    bool m_ProblemWritten = false;
    std::vector<std::string> m_Files;
};

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXReader = quimbara::TMXReader;
/// @endcond

#endif
