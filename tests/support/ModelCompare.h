#ifndef TEST_MODELCOMPARE_H
#define TEST_MODELCOMPARE_H

#include <string>
#include <vector>

#include "TMXMap.h"

// Compares two map models field by field, all the way down (tilesets, tiles,
// images, layers, chunks, objects, text, properties and class members), and
// lists every difference as one line naming the field's path, e.g.
// "layers[1].objects[0].x: 3 vs 4". Image paths are compared as the files
// they name; float property values as numbers (their text may differ
// between syntaxes); cell lists by their first differing cell.
namespace modelcompare {

// What an editor changes when it writes a map in another syntax, and may be
// overlooked when comparing a map with its export.
struct Allowances {
    // Editors before 1.9 write no class on maps, tilesets, layers and
    // objects, and no property type of class properties.
    bool classNames = false;
    // Properties may come in another order (the editor sorts them by name).
    bool propertyOrder = false;
    // The editor writes an empty colour property as an empty string.
    bool emptyColourAsString = false;
    // JSON class values give their members' values only: no member has a
    // property type.
    bool memberPropertyTypes = false;
};

std::vector<std::string> differences(const TMXMap& expected, const TMXMap& actual,
                                     const Allowances& allowances = Allowances());

// The differences as one text, a line each, for a test's failure message.
std::string describe(const std::vector<std::string>& differences);

}  // namespace modelcompare

#endif
