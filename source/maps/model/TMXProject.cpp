// A project's property types applied to a map: class properties filled out
// with their defaults, elements given their class's members, enum values
// checked and named. The project file's reading is in
// readers/TMXProjectReading.cpp.
#include "TMXProject.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

#include "Log.h"

namespace quimbara {

namespace {

// Empty text gives no names, but empty pieces between commas are kept: "a,,b" gives "a", "" and
// "b".
std::vector<std::string> splitNames(const std::string& text) {
    std::vector<std::string> names;
    if (text.empty()) return names;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // With no comma left the length is huge, and substr cuts it to the rest of the text.
        names.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 1;
    }
}

// A whole number, or false.
bool wholeNumber(const std::string& text, long long& n) {
    // Empty text would otherwise pass as 0, since strtoll stops at once on the terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    n = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0';
}

void warn(const std::string& text) { log(LogLevel::Warning, "Warning: " + text); }

// Fills class properties and element classes from a project, within a
// budget of members added for the whole map.
class Resolver {
public:
    // The project is held by reference and must outlive the resolver. One resolver is meant for
    // one whole map, as the budget is counted in it.
    explicit Resolver(const TMXProject& project) : m_Project(project) {}

    void element(TMXProperties& properties, const std::string& className, const char* kind) {
        // The element's own properties are resolved before its class is applied, so they are
        // completed even when the class is empty, unknown or not usable for this kind of element.
        for (TMXProperty& property : properties.list) resolve(property, 0);
        if (className.empty()) return;
        const TMXClassType* type = m_Project.findClass(className);
        if (type != nullptr && type->usableAs(kind)) fill(properties, *type, 0);
    }

private:
    void resolve(TMXProperty& property, int depth) {
        if (property.type == TMXPropertyType::Class) {
            const TMXClassType* type = m_Project.findClass(property.propertyType);
            // Going into a class value adds one to the depth, which is what fill's nesting limit
            // counts. A class property that names no class is left alone without a warning.
            if (type != nullptr)
                fill(property.members, *type, depth + 1);
            else if (!property.propertyType.empty())
                warn("class property '" + property.name + "' is of class '" +
                     property.propertyType + "', which the project does not have; kept as read");
            return;
        }
        if (property.propertyType.empty()) return;
        const TMXEnumType* type = m_Project.findEnum(property.propertyType);
        // A type name that matches no enum is passed over silently; only a value outside a known
        // enum draws a warning, and the value itself is kept in either case.
        if (type == nullptr) return;
        property.enumNames.clear();
        if (!type->namesOf(property, property.enumNames))
            warn("property '" + property.name + "' value '" + property.value +
                 "' is not a value of enum '" + type->name + "'; kept as read");
    }

    // The class's members in its order, each the element's own value when
    // it has one, then the element's other properties.
    void fill(TMXProperties& own, const TMXClassType& type, int depth) {
        // The project's check bounds nesting; this guards a class changed
        // after it.
        if (depth > TMXProject::kMaxClassNesting) return;
        // Built apart from `own`, because the lookups below still read the element's values from
        // it; it is replaced only at the end.
        TMXProperties filled;
        for (const TMXProperty& member : type.members.list) {
            const TMXProperty* given = own.find(member.name);
            // Only members the element lacks cost budget. Once it is spent, they are left out
            // while the element's own values are still adopted.
            if (given == nullptr && !spend()) continue;  // past the budget: own values only
            TMXProperty property = given != nullptr ? adopt(*given, member) : member;
            // Needed for defaults as much as for given values: a member that is itself a class
            // gets its missing members here, and one with an enum type gets its names.
            resolve(property, depth);
            filled.list.push_back(std::move(property));
        }
        // Properties the class does not know are kept, after the class's members and in their old
        // order.
        for (TMXProperty& property : own.list)
            if (type.members.find(property.name) == nullptr) filled.list.push_back(property);
        own = std::move(filled);
    }

    // Lays `top`'s values over `base`, class values member by member.
    static void overlay(TMXProperties& base, const TMXProperties& top) {
        for (const TMXProperty& property : top.list) {
            // Only when both sides are classes are they merged: a base of x=0, y=0 under a top of
            // x=5 becomes x=5, y=0. In all other cases the top property replaces the base's, or is
            // added if the base has none.
            const TMXProperty* under = base.find(property.name);
            if (under != nullptr && under->type == TMXPropertyType::Class &&
                property.type == TMXPropertyType::Class) {
                // Merged in a copy, since `under` points into the very list that set then changes.
                TMXProperty merged = *under;
                overlay(merged.members, property.members);
                base.set(std::move(merged));
            } else {
                base.set(property);
            }
        }
    }

    // An element's own value of a member: typed as the member is when the
    // file gave no type of its own (JSON class values give bare values); a
    // class value over the member's own default values.
    static TMXProperty adopt(const TMXProperty& given, const TMXProperty& member) {
        TMXProperty property = given;
        if (given.type == TMXPropertyType::Class && member.type == TMXPropertyType::Class) {
            // Starts from the member's defaults and lays the given values over them, so what the
            // element leaves unsaid keeps the default the member declares, not the one of the
            // inner class.
            property.members = member.members;
            overlay(property.members, given.members);
        }
        // resolve finds the class or enum by this name, so a value without one takes the member's.
        if (property.propertyType.empty()) property.propertyType = member.propertyType;
        const bool bare = given.type != TMXPropertyType::Class &&
                          member.type != TMXPropertyType::Class && given.type != member.type;
        // Only the type changes, not the text: "5" given as a String for an Int member becomes an
        // Int that getInt can read. Class values are never retyped.
        if (bare) property.type = member.type;
        return property;
    }

    bool spend() {
        // Each default member added takes one from the budget. When it runs out, the answer is
        // false from then on, and m_Told keeps the warning to a single line.
        if (m_Added < TMXProject::kMaxAppliedMembers) {
            ++m_Added;
            return true;
        }
        if (!m_Told)
            warn("the project's classes would add more than " +
                 std::to_string(TMXProject::kMaxAppliedMembers) +
                 " members to the map; the rest left out");
        m_Told = true;
        return false;
    }

    const TMXProject& m_Project;
    size_t m_Added = 0;
    bool m_Told = false;
};

template <typename Visit>
void forEachLayer(std::vector<TMXLayer>& layers, Visit visit) {
    // Parents are visited before their children, at any depth. The visitor is passed by value and
    // copied at each level, so state it must keep belongs behind a reference.
    for (TMXLayer& layer : layers) {
        visit(layer);
        forEachLayer(layer.layers, visit);
    }
}

}  // namespace

bool TMXClassType::usableAs(const std::string& kind) const {
    // An empty useAs list sets no limit: the class fits every kind.
    return useAs.empty() || std::find(useAs.begin(), useAs.end(), kind) != useAs.end();
}

bool TMXEnumType::namesOf(const TMXProperty& property, std::string& names) const {
    names.clear();
    auto index = [this](const std::string& name) {
        // A name that is not found gives values.size(), which the caller tests for.
        return std::find(values.begin(), values.end(), name) - values.begin();
    };
    if (storage == Storage::String) {
        // With flags, each name between commas must be one of the values; without, the whole text
        // must be one, commas included. Empty text is thus valid as flags, meaning none set, but
        // otherwise only if the enum has an empty value.
        const std::vector<std::string> given =
            valuesAsFlags ? splitNames(property.value) : std::vector<std::string>{property.value};
        for (const std::string& name : given)
            if (size_t(index(name)) >= values.size()) return false;
        names = property.value;
        return true;
    }
    long long n = 0;
    // Negative numbers are refused before they can serve as an index or be shifted as bits.
    if (!wholeNumber(property.value, n) || n < 0) return false;
    if (!valuesAsFlags) {
        if (n >= static_cast<long long>(values.size())) return false;
        names = values[size_t(n)];
        return true;
    }
    // Bit i stands for values[i]: with values a, b, c, the number 5 gives "a,c", while 8 sets bit
    // 3, which has no value, and fails. 0 succeeds with no names. A non-negative long long has 63
    // bits to look at.
    for (size_t bit = 0; bit < 63 && n != 0; ++bit, n >>= 1) {
        if ((n & 1) == 0) continue;
        if (bit >= values.size()) return false;
        names += (names.empty() ? "" : ",") + values[bit];
    }
    return true;
}

// With duplicate names the first one added wins. The pointer leads into the project's list, so
// adding or clearing types may invalidate it.
const TMXClassType* TMXProject::findClass(const std::string& name) const {
    for (const TMXClassType& type : m_Classes)
        if (type.name == name) return &type;
    return nullptr;
}

const TMXEnumType* TMXProject::findEnum(const std::string& name) const {
    for (const TMXEnumType& type : m_Enums)
        if (type.name == name) return &type;
    return nullptr;
}

bool TMXProject::add(TMXClassType type) {
    // Classes and enums share one limit; at the limit the type is refused and the project stays as
    // it was.
    if (m_Classes.size() + m_Enums.size() >= kMaxPropertyTypes) return false;
    m_Classes.push_back(std::move(type));
    return true;
}

bool TMXProject::add(TMXEnumType type) {
    if (m_Classes.size() + m_Enums.size() >= kMaxPropertyTypes) return false;
    m_Enums.push_back(std::move(type));
    return true;
}

void TMXProject::clear() {
    m_Classes.clear();
    m_Enums.clear();
}

// Walks each class's class members depth first: a class met again on the
// path contains itself; the members a class expands to are counted once
// per class (memoised), so the walk is linear in the classes' members.
bool TMXProject::check() {
    // `expanded` holds the member counts of classes already finished, `path` the classes now being
    // walked, outermost first.
    std::map<std::string, size_t> expanded;
    std::vector<std::string> path;
    std::string why;
    std::function<bool(const TMXClassType&)> visit = [&](const TMXClassType& type) -> bool {
        if (expanded.count(type.name) != 0) return true;
        // Tested before the depth, so a loop is reported as a loop. If A holds B and B holds A,
        // the chain reads A > B > A.
        if (std::find(path.begin(), path.end(), type.name) != path.end()) {
            std::string chain;
            for (const std::string& name : path) chain += name + " > ";
            why = "class '" + type.name + "' contains itself (" + chain + type.name + ")";
            return false;
        }
        // Also bounds the recursion of the walk itself.
        if (path.size() >= size_t(kMaxClassNesting)) {
            why = "classes nest deeper than " + std::to_string(kMaxClassNesting) + " at '" +
                  type.name + "'";
            return false;
        }
        path.push_back(type.name);
        size_t count = 0;
        for (const TMXProperty& member : type.members.list) {
            // A member counts as one, plus all that its class expands to: a class of two members,
            // one of them a class of three plain members, counts 5. A member whose class is not in
            // the project counts as one.
            count += 1;
            const TMXClassType* inner =
                member.type == TMXPropertyType::Class ? findClass(member.propertyType) : nullptr;
            if (inner != nullptr) {
                if (!visit(*inner)) return false;
                count += expanded[inner->name];
            }
            // Tested after each member, so the sum is stopped as soon as it passes the limit.
            if (count > kMaxExpandedMembers) {
                why = "class '" + type.name + "' expands to more than " +
                      std::to_string(kMaxExpandedMembers) + " members";
                return false;
            }
        }
        path.pop_back();
        // Recorded only once all members are done. Were it set earlier, the test at the top would
        // accept a class still on the path and miss the loop.
        expanded[type.name] = count;
        return true;
    };
    for (const TMXClassType& type : m_Classes) {
        if (visit(type)) continue;
        // One bad class empties the whole project, enums included, so apply then has no types to
        // work with; the reason is kept in m_Problem.
        clear();
        m_Problem = why;
        return false;
    }
    return true;
}

void TMXProject::apply(TMXMap& map) const {
    // A single resolver for the whole map shares the budget among its elements in the order below:
    // the map first, then the tilesets with their tiles and Wang sets, then the layers. Elements
    // late in that order are the first to go without defaults.
    Resolver resolver(*this);
    resolver.element(map.properties, map.className, "map");
    for (TMXTileset& tileset : map.tilesets) {
        resolver.element(tileset.properties, tileset.className, "tileset");
        for (TMXTile& tile : tileset.tiles) {
            // For tiles and objects the `type` field serves as the class name.
            resolver.element(tile.properties, tile.type, "tile");
            if (tile.objectGroup)
                for (TMXObject& object : tile.objectGroup->objects)
                    resolver.element(object.properties, object.type, "object");
        }
        for (TMXWangSet& set : tileset.wangSets) {
            resolver.element(set.properties, set.className, "wangset");
            for (TMXWangColor& color : set.colors)
                resolver.element(color.properties, color.className, "wangcolor");
        }
    }
    // Reaches layers inside groups as well. The lambda captures by reference, so its copies all
    // draw on the same resolver.
    forEachLayer(map.layers, [&](TMXLayer& layer) {
        resolver.element(layer.properties, layer.className, "layer");
        for (TMXObject& object : layer.objects)
            resolver.element(object.properties, object.type, "object");
    });
}

}  // namespace quimbara
