#ifndef QUIMBARA_TMXPROJECT_H
#define QUIMBARA_TMXPROJECT_H

#include <cstdint>
#include <string>
#include <vector>

#include "TMXMap.h"
#include "TMXProperties.h"

// The custom property types of an editor's project file (.tiled-project,
// JSON, its "propertyTypes"): classes, whose members have types and default
// values, and enums. A map read with a project (TMXReader::setProject, and
// setProject on every face and world view) has them applied:
//
// - a class property holds the whole class: every member, its default
//   filled in where the map gives no value, nested classes alike;
// - a map, tileset, tile, layer, object, Wang set or Wang colour whose class
//   names a class of the project that may be used for it gets the class's
//   members as properties, its own values winning;
// - an enum-valued property is checked against its enum (a value outside it
//   is warned of and kept as read) and its names are set (enumNames).
//
// Without a project nothing of this happens. A project that cannot hold is
// refused whole when loaded, with why: a class that contains itself
// (directly or through others), classes nested deeper than kMaxClassNesting,
// a class that would expand past kMaxClassMembers members, an enum of more
// than kMaxEnumValues values, more than kMaxPropertyTypes types.
namespace quimbara {

/// A class of a project.
struct TMXClassType {
    int id = 0;            ///< the editor's id of the type
    std::string name;      ///< the class's name
    uint32_t color = 0;    ///< the colour the editor shows it in, 0xAARRGGBB
    bool drawFill = true;  ///< whether the editor fills objects of it
    /// What it may be the class of ("map", "layer", "object", "tile",
    /// "tileset", "wangset", "wangcolor", "property", "project"); empty in
    /// files that say nothing (editors before 1.9), meaning anything.
    std::vector<std::string> useAs;
    /// The members with their types and default values; a class member
    /// holds, as its members, the values it sets apart from its class's.
    TMXProperties members;

    /// Whether the class may be the class of that kind of element.
    bool usableAs(const std::string& kind) const;
};

/// An enum of a project.
struct TMXEnumType {
    /// How the editor stores a value: as its name (names with commas for
    /// flags), or as its index (a bit mask for flags).
    enum class Storage { String, Int };

    int id = 0;                         ///< the editor's id of the type
    std::string name;                   ///< the enum's name
    Storage storage = Storage::String;  ///< how values are stored
    bool valuesAsFlags = false;         ///< whether a value is a set of names
    std::vector<std::string> values;    ///< the names, in order

    /// The names a stored value stands for ("A", or "A,B" for flags, in the
    /// enum's order); false when it is not a value of the enum.
    bool namesOf(const TMXProperty& property, std::string& names) const;
};

/// A project's property types, and their application to maps.
class TMXProject {
public:
    /// Types a project may have.
    static constexpr size_t kMaxPropertyTypes = 4096;
    /// Members one class may have.
    static constexpr size_t kMaxClassMembers = 1024;
    /// Values one enum may have.
    static constexpr size_t kMaxEnumValues = 1024;
    /// Classes nested in classes deeper than this refuse the project.
    static constexpr int kMaxClassNesting = 16;
    /// Members a class may expand to, nested classes' counted in.
    static constexpr size_t kMaxExpandedMembers = size_t(1) << 16;
    /// Members all the classes applied to one map may add together.
    static constexpr size_t kMaxAppliedMembers = size_t(1) << 20;

    /// Reads a project file, replacing the types held. False, the types
    /// emptied, when it cannot be read or is refused; problem() says why.
    bool load(const std::string& path);
    /// Why the last load failed.
    const std::string& problem() const { return m_Problem; }

    /// The classes, in file order.
    const std::vector<TMXClassType>& classes() const { return m_Classes; }
    /// The enums, in file order.
    const std::vector<TMXEnumType>& enums() const { return m_Enums; }
    /// The class of that name; null when there is none.
    const TMXClassType* findClass(const std::string& name) const;
    /// The enum of that name; null when there is none.
    const TMXEnumType* findEnum(const std::string& name) const;

    /// Applies the types to every element of a map (see above), writing a
    /// "Warning: " line for each enum value outside its enum, each class
    /// property of a class the project does not have, and once when the map
    /// would take more than kMaxAppliedMembers members.
    void apply(TMXMap& map) const;

    /// Adds a type, as the file reader does; false (the type left out) when
    /// the project holds kMaxPropertyTypes already.
    bool add(TMXClassType type);
    /// Adds an enum (see add).
    bool add(TMXEnumType type);
    /// Checks the classes as a whole: false, with why in problem() and the
    /// types emptied, for a class that contains itself, classes nested too
    /// deeply or a class that expands past kMaxExpandedMembers.
    bool check();

private:
    void clear();

    std::vector<TMXClassType> m_Classes;
    std::vector<TMXEnumType> m_Enums;
    std::string m_Problem;
};

}  // namespace quimbara

#endif
