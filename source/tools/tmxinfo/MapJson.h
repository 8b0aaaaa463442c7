#ifndef MAPJSON_H
#define MAPJSON_H

#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "TMXMap.h"

// Writes a TMXMap in the map editor's JSON map format, with the keys and
// values the editor writes when it exports a map with its tilesets embedded
// and its templates detached, except that tile data are always plain arrays
// of gids and the editor's own settings (versions, compression level, grid)
// are left out.
//
// Paths in the JSON (images, file properties) are relative to the folder of
// the JSON file, as the editor writes them, so the writer needs to know both
// where the map was read from and where its JSON goes.
class MapJson {
public:
    MapJson(const TMXMap& map, const std::string& mapPath, const std::string& outPath);

    // The whole map.
    nlohmann::json write() const;

    nlohmann::json tileset(const TMXTileset& tileset) const;
    // A tile's own data; only its "id" when it has none.
    nlohmann::json tile(const TMXTile& tile, const std::filesystem::path& fileDir) const;
    /// A Wang set with its colours and tiles, as the editor writes one.
    nlohmann::json wangSet(const TMXWangSet& set, const std::filesystem::path& fileDir) const;
    nlohmann::json layer(const TMXLayer& layer) const;
    nlohmann::json object(const TMXObject& object) const;
    nlohmann::json text(const TMXText& text) const;
    // Properties in the editor's order (by name; the last of a repeated
    // name wins). File values are read relative to fileDir, the folder of
    // the file that holds them.
    nlohmann::json properties(const TMXProperties& properties,
                              const std::filesystem::path& fileDir) const;

    // A path relative to the working directory (or absolute), made relative
    // to the JSON file's folder.
    std::string relativeToOut(const std::filesystem::path& path) const;

    // A colour as the editor writes a map's, a layer's or a text's:
    // "#rrggbb" when opaque, else "#aarrggbb".
    static std::string colorText(uint32_t argb);
    /// Whether a property is an enum value stored as a number and named
    /// by a project, which is written as its names.
    static bool namedEnum(const TMXProperty& property);

private:
    void addTileData(const TMXLayer& layer, nlohmann::json& out) const;
    void addObjects(const TMXLayer& layer, nlohmann::json& out) const;
    void addImageLayer(const TMXLayer& layer, nlohmann::json& out) const;
    nlohmann::json chunk(const TMXChunk& chunk) const;
    nlohmann::json propertyValue(const TMXProperty& property, const std::filesystem::path& fileDir,
                                 bool member) const;
    // The folder of the .tsx file an external tileset came from: the map's
    // folder joined with its source. (A tileset a template brings names its
    // source relative to the template, a folder the model does not keep.)
    std::filesystem::path tilesetDir(const TMXTileset& tileset) const;

    const TMXMap& map_;
    std::filesystem::path mapDir_;  // absolute
    std::filesystem::path outDir_;  // absolute
};

#endif
