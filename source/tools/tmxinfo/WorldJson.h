#ifndef WORLDJSON_H
#define WORLDJSON_H

#include <string>

#include <nlohmann/json.hpp>

#include "TMXWorld.h"

// Writes a world as the map editor writes .world files: the maps it lists
// (file names relative to the folder of the JSON written, place and size),
// its patterns, "onlyShowAdjacentMaps" and "type": "world". Maps a pattern
// finds are not listed, as the editor does not list them: the pattern finds
// them again.
nlohmann::json worldJson(const quimbara::TMXWorld& world, const std::string& outPath);

#endif
