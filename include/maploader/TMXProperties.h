#ifndef TMXPROPERTIES_H
#define TMXPROPERTIES_H

#include <cstdint>
#include <string>
#include <vector>

namespace quimbara {

// Custom properties as the map editor writes them on a map, a tileset, a
// tile, a layer or an object: each has a name, a type and a value. Lookups
// by name return the typed value, or the caller's default when the property
// is missing or holds another type (an int asked for as a string gives the
// default, not its digits).

/// The types a custom property may have.
enum class TMXPropertyType { String, Int, Float, Bool, Color, File, Object, Class };

struct TMXProperty;

/// The properties of one element, in document order.
class TMXProperties {
public:
    /// The properties, in document order.
    std::vector<TMXProperty> list;

    /// True when there are none.
    bool empty() const { return list.empty(); }
    /// Adds a property, or replaces the one of the same name (a name given
    /// twice keeps its last value, as the editor does).
    void set(TMXProperty property);
    /// The property of that name; null when there is none.
    const TMXProperty* find(const std::string& name) const;

    /// String and file properties.
    std::string getString(const std::string& name, const std::string& fallback = "") const;
    /// Int properties (and object references, which are object ids).
    int getInt(const std::string& name, int fallback = 0) const;
    /// Float properties, and int ones widened.
    double getFloat(const std::string& name, double fallback = 0) const;
    /// Bool properties.
    bool getBool(const std::string& name, bool fallback = false) const;
    /// Colour properties as 0xAARRGGBB; an empty colour gives the default.
    uint32_t getColor(const std::string& name, uint32_t fallback = 0) const;
    /// An object property: the id of the object it names (0 for none).
    int getObject(const std::string& name, int fallback = 0) const;
    /// The members of a class property; null when there is no such property.
    const TMXProperties* getClass(const std::string& name) const;
};

/// One custom property: its name, type and value.
struct TMXProperty {
    /// The property's name.
    std::string name;
    /// The property's type.
    TMXPropertyType type = TMXPropertyType::String;
    /// The custom type a class property (or an enum-valued one) was made from.
    std::string propertyType;
    /// The value as text, normalised: ints and object ids in decimal, floats
    /// as written, bools "true" or "false", colours "#aarrggbb" (or empty).
    /// Empty for a class property, whose value is its members.
    std::string value;
    /// A class property's members.
    TMXProperties members;
    /// Read with a project (quimbara::TMXProject): an enum-valued
    /// property's names ("A", or "A,B" for flags) whatever its storage;
    /// empty otherwise, and for a value outside its enum.
    std::string enumNames;
};

/// The type named by a property's "type" attribute ("string" when absent);
/// false for a name the format does not have.
bool parsePropertyType(const std::string& text, TMXPropertyType& type);
/// The format's name of a type ("string", "int", ...).
const char* propertyTypeName(TMXPropertyType type);

}  // namespace quimbara

// The names these had before they moved into namespace quimbara, kept so
// that code written for them builds unchanged.
/// @cond QUIMBARA_GLOBAL_NAMES
using TMXPropertyType = quimbara::TMXPropertyType;
using TMXProperties = quimbara::TMXProperties;
using TMXProperty = quimbara::TMXProperty;
using quimbara::parsePropertyType;
using quimbara::propertyTypeName;
/// @endcond

#endif
