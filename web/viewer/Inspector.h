#ifndef QUIMBARA_INSPECTOR_H
#define QUIMBARA_INSPECTOR_H

#include <string>

#include "Gl3MapView.h"

namespace quimbara {

/// What lies under a point of a map, asked through the map's game calls
/// (MapGame) on any orientation, as JSON for the viewer's page:
///   {"map": shown path, "x", "y": the point in map pixels,
///    "column", "row": the cell under it,
///    "cells": [{"layer", "gid", "flips", "tileset", "tile", "class",
///               "properties": [[name, value], ...]}, ...]  (non-empty cells),
///    "objects": [{"group", "id", "name", "class", "properties"}, ...]}
/// Objects are those whose shape comes within `reach` map pixels of the
/// point, in each object group (the first of each name) in document order.
std::string inspect(const Gl3MapView& map, const std::string& shownPath, float x, float y,
                    float reach);

}  // namespace quimbara

#endif
