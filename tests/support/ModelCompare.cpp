/*
 * Compares two map models field by field and describes the differences as lines of text.
 * differences() makes one Comparer, whose map() descends through tilesets, layers, objects and
 * properties; helpers such as same() append to `found` and let the comparison go on. inside() and
 * each() keep m_Path in step with the descent, so a line reads like "layers[2].objects[0].x: 1 vs
 * 2". Where an allowance covers a lost value, only `b`, the actual model, may lack it.
 */
#include "ModelCompare.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <optional>
#include <sstream>

namespace modelcompare {
namespace {

// The show() overloads put values into the messages, and same() picks one by the field's type, so
// comparing a field of a new type may need another overload here. The quotes make empty strings
// and outer spaces visible.
std::string show(const std::string& s) { return "'" + s + "'"; }
std::string show(bool b) { return b ? "true" : "false"; }
std::string show(int v) { return std::to_string(v); }
std::string show(uint32_t v) { return std::to_string(v); }
std::string show(const std::vector<int>& v) {
    std::string out;
    for (int n : v) out += (out.empty() ? "" : ",") + std::to_string(n);
    return "[" + out + "]";
}
std::string show(double v) {
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so a reported pair does
    // not look equal; 0.1 shows as 0.10000000000000001.
    out << std::setprecision(17) << v;
    return out.str();
}
std::string show(const std::optional<uint32_t>& colour) {
    if (!colour) return "none";
    std::ostringstream out;
    // Zero filled to eight digits, so that 0xFF shows as #000000ff and the channels stay in their
    // columns.
    out << "#" << std::hex << std::setw(8) << std::setfill('0') << *colour;
    return out.str();
}
template <typename Enum>
std::string showEnum(Enum e) {
    // Gives the underlying number, so the enum's declaration is needed to read a message such as
    // "type: #0 vs #2".
    return "#" + std::to_string(static_cast<int>(e));
}

// Two image paths are the same text, or name the same file (one that
// exists: a missing file is only the same as itself written alike).
bool sameFile(const std::string& a, const std::string& b) {
    // Equal texts need no look at the file system, and an empty path matches only another empty
    // one.
    if (a == b || a.empty() || b.empty()) return a == b;
    std::error_code error;
    // When the files cannot be compared, for instance because neither exists, this overload
    // returns false instead of throwing.
    return std::filesystem::equivalent(a, b, error);
}

// A float property's value: the same number, whatever its text.
bool sameNumber(const std::string& a, const std::string& b) {
    char* endA = nullptr;
    char* endB = nullptr;
    // An end pointer at the terminator means the whole text was a number, so "1.5px" is refused
    // while "1.5" and "1.50" agree. The checks for empty text are needed because strtod() also
    // stops at the terminator there. NaN is unequal to itself, which leaves that case to the
    // caller's comparison of the texts.
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    return *endA == '\0' && *endB == '\0' && !a.empty() && !b.empty() && x == y;
}

class Comparer {
public:
    // Keeps a reference, so the allowances must outlive the comparer.
    explicit Comparer(const Allowances& allowances) : m_Allow(allowances) {}

    void map(const TMXMap& a, const TMXMap& b);
    std::vector<std::string> found;

private:
    // The field being compared, as a path.
    std::string at(const std::string& field) const { return m_Path + field; }
    // Both values must have exactly the same type, since T is deduced from each of them. A double
    // that is NaN on both sides is reported as a difference.
    template <typename T>
    void same(const std::string& field, const T& a, const T& b) {
        if (!(a == b)) found.push_back(at(field) + ": " + show(a) + " vs " + show(b));
    }
    template <typename Enum>
    void sameEnum(const std::string& field, Enum a, Enum b) {
        if (a != b) found.push_back(at(field) + ": " + showEnum(a) + " vs " + showEnum(b));
    }
    // With the allowance on, a class may be missing from `b` but not changed: "Door" against ""
    // passes, "Door" against "Gate" is reported.
    void sameClass(const std::string& field, const std::string& a, const std::string& b) {
        if (!m_Allow.classNames || !b.empty()) same(field, a, b);
    }
    // Callers that pair elements by index return when this is false, as going on would run past
    // the shorter list.
    bool sameCount(const std::string& field, size_t a, size_t b) {
        if (a == b) return true;
        found.push_back(at(field) + " count: " + std::to_string(a) + " vs " + std::to_string(b));
        return false;
    }
    // Runs `compare` with the path extended by `field`.
    template <typename Compare>
    void inside(const std::string& field, Compare compare) {
        // Putting the old path back keeps a field from leaking into the paths of the fields
        // compared after it.
        const std::string saved = m_Path;
        m_Path += field + ".";
        compare();
        m_Path = saved;
    }
    // Pairs elements by position, so the order matters: two swapped elements are reported field by
    // field. With unequal counts only the count is reported. Element 2 of "layers" extends the
    // path by "layers[2].".
    template <typename T, typename Compare>
    void each(const std::string& field, const std::vector<T>& a, const std::vector<T>& b,
              Compare compare) {
        if (!sameCount(field, a.size(), b.size())) return;
        for (size_t i = 0; i < a.size(); ++i)
            inside(field + "[" + std::to_string(i) + "]", [&] { compare(a[i], b[i]); });
    }

    void gids(const std::string& field, const std::vector<uint32_t>& a,
              const std::vector<uint32_t>& b);
    void image(const TMXImage& a, const TMXImage& b);
    void tileset(const TMXTileset& a, const TMXTileset& b);
    void tile(const TMXTile& a, const TMXTile& b);
    void wangSet(const TMXWangSet& a, const TMXWangSet& b);
    void layer(const TMXLayer& a, const TMXLayer& b);
    void object(const TMXObject& a, const TMXObject& b);
    void text(const TMXText& a, const TMXText& b);
    void properties(const TMXProperties& a, const TMXProperties& b);
    void property(const TMXProperty& a, const TMXProperty& b);

    const Allowances& m_Allow;
    std::string m_Path;
    int m_Members = 0;  // how deep among class members the comparison is
};

// Runs with an empty path, so the map's own fields are reported under their bare names.
void Comparer::map(const TMXMap& a, const TMXMap& b) {
    sameEnum("orientation", a.orientation, b.orientation);
    sameEnum("renderOrder", a.renderOrder, b.renderOrder);
    same("width", a.width, b.width);
    same("height", a.height, b.height);
    same("tileWidth", a.tileWidth, b.tileWidth);
    same("tileHeight", a.tileHeight, b.tileHeight);
    same("hexSideLength", a.hexSideLength, b.hexSideLength);
    sameEnum("staggerAxis", a.staggerAxis, b.staggerAxis);
    sameEnum("staggerIndex", a.staggerIndex, b.staggerIndex);
    same("parallaxOriginX", a.parallaxOriginX, b.parallaxOriginX);
    same("parallaxOriginY", a.parallaxOriginY, b.parallaxOriginY);
    same("backgroundColor", a.backgroundColor, b.backgroundColor);
    same("infinite", a.infinite, b.infinite);
    same("nextLayerId", a.nextLayerId, b.nextLayerId);
    same("nextObjectId", a.nextObjectId, b.nextObjectId);
    sameClass("className", a.className, b.className);
    // The path grows here and again in properties(), giving "properties.list[0].value" in order or
    // "properties.speed.value" when matched by name.
    inside("properties", [&] { properties(a.properties, b.properties); });
    each("tilesets", a.tilesets, b.tilesets,
         [&](const TMXTileset& x, const TMXTileset& y) { tileset(x, y); });
    each("layers", a.layers, b.layers, [&](const TMXLayer& x, const TMXLayer& y) { layer(x, y); });
}

// Reports just the first differing gid, so a layer that is wrong throughout gives one line instead
// of one for each cell.
void Comparer::gids(const std::string& field, const std::vector<uint32_t>& a,
                    const std::vector<uint32_t>& b) {
    if (!sameCount(field, a.size(), b.size())) return;
    // This form of std::mismatch reads as many elements from `b` as from `a`, which the count
    // check above makes valid.
    const auto differ = std::mismatch(a.begin(), a.end(), b.begin());
    if (differ.first == a.end()) return;
    const size_t cell = static_cast<size_t>(differ.first - a.begin());
    found.push_back(at(field) + "[" + std::to_string(cell) + "]: " + show(*differ.first) + " vs " +
                    show(*differ.second));
}

void Comparer::image(const TMXImage& a, const TMXImage& b) {
    same("source", a.source, b.source);
    // `source` has to match as text, but `path` may be written differently as long as it leads to
    // the same file.
    if (!sameFile(a.path, b.path))
        found.push_back(at("path") + ": " + show(a.path) + " vs " + show(b.path));
    same("trans", a.trans, b.trans);
    same("width", a.width, b.width);
    same("height", a.height, b.height);
    same("decodedWidth", a.decodedWidth, b.decodedWidth);
    same("decodedHeight", a.decodedHeight, b.decodedHeight);
}

void Comparer::tileset(const TMXTileset& a, const TMXTileset& b) {
    same("firstGid", a.firstGid, b.firstGid);
    same("source", a.source, b.source);
    same("name", a.name, b.name);
    sameClass("className", a.className, b.className);
    same("tileWidth", a.tileWidth, b.tileWidth);
    same("tileHeight", a.tileHeight, b.tileHeight);
    same("spacing", a.spacing, b.spacing);
    same("margin", a.margin, b.margin);
    same("columns", a.columns, b.columns);
    same("tileCount", a.tileCount, b.tileCount);
    same("offsetX", a.offsetX, b.offsetX);
    same("offsetY", a.offsetY, b.offsetY);
    sameEnum("objectAlignment", a.objectAlignment, b.objectAlignment);
    sameEnum("tileRenderSize", a.tileRenderSize, b.tileRenderSize);
    sameEnum("fillMode", a.fillMode, b.fillMode);
    same("backgroundColor", a.backgroundColor, b.backgroundColor);
    // Presence is compared on its own, and the fields only when both sides have them, because an
    // empty optional must not be dereferenced.
    same("transformations present", a.transformations.has_value(), b.transformations.has_value());
    if (a.transformations && b.transformations) {
        same("transformations.hflip", a.transformations->hflip, b.transformations->hflip);
        same("transformations.vflip", a.transformations->vflip, b.transformations->vflip);
        same("transformations.rotate", a.transformations->rotate, b.transformations->rotate);
        same("transformations.preferUntransformed", a.transformations->preferUntransformed,
             b.transformations->preferUntransformed);
    }
    inside("image", [&] { image(a.image, b.image); });
    each("tiles", a.tiles, b.tiles, [&](const TMXTile& x, const TMXTile& y) { tile(x, y); });
    inside("properties", [&] { properties(a.properties, b.properties); });
    each("wangSets", a.wangSets, b.wangSets,
         [&](const TMXWangSet& x, const TMXWangSet& y) { wangSet(x, y); });
}

void Comparer::wangSet(const TMXWangSet& a, const TMXWangSet& b) {
    same("name", a.name, b.name);
    // Plain same() is used for the class of a wang set and of its colours, so the classNames
    // allowance does not reach them.
    same("className", a.className, b.className);
    sameEnum("type", a.type, b.type);
    same("tile", a.tile, b.tile);
    inside("properties", [&] { properties(a.properties, b.properties); });
    each("colors", a.colors, b.colors, [&](const TMXWangColor& x, const TMXWangColor& y) {
        same("name", x.name, y.name);
        same("className", x.className, y.className);
        same("color", x.color, y.color);
        same("tile", x.tile, y.tile);
        same("probability", x.probability, y.probability);
        inside("properties", [&] { properties(x.properties, y.properties); });
    });
    each("tiles", a.tiles, b.tiles, [&](const TMXWangTile& x, const TMXWangTile& y) {
        same("tileId", x.tileId, y.tileId);
        // Copied into vectors of int because that is the list type show() can print.
        same("wangId", std::vector<int>(x.wangId.begin(), x.wangId.end()),
             std::vector<int>(y.wangId.begin(), y.wangId.end()));
    });
}

void Comparer::tile(const TMXTile& a, const TMXTile& b) {
    same("id", a.id, b.id);
    // A tile's type is treated as a class name, so classNames lets `b` lack it; the same goes for
    // an object's type.
    sameClass("type", a.type, b.type);
    same("probability", a.probability, b.probability);
    inside("properties", [&] { properties(a.properties, b.properties); });
    inside("image", [&] { image(a.image, b.image); });
    same("imageX", a.imageX, b.imageX);
    same("imageY", a.imageY, b.imageY);
    same("imageWidth", a.imageWidth, b.imageWidth);
    same("imageHeight", a.imageHeight, b.imageHeight);
    each("animation", a.animation, b.animation, [&](const TMXFrame& x, const TMXFrame& y) {
        same("tileId", x.tileId, y.tileId);
        same("durationMs", x.durationMs, y.durationMs);
    });
    same("objectGroup present", a.objectGroup.has_value(), b.objectGroup.has_value());
    // The group is itself a TMXLayer, so layer() compares it, objects included, under the path
    // "objectGroup.".
    if (a.objectGroup && b.objectGroup)
        inside("objectGroup", [&] { layer(*a.objectGroup, *b.objectGroup); });
}

// Compares the full set of fields whatever the layer's type, so a value left in a field that the
// type has no use for still shows. After a type mismatch the rest is compared too. Nested layers
// come back here through each(), and the recursion ends at layers whose list is empty.
void Comparer::layer(const TMXLayer& a, const TMXLayer& b) {
    sameEnum("type", a.type, b.type);
    same("id", a.id, b.id);
    same("name", a.name, b.name);
    sameClass("className", a.className, b.className);
    same("visible", a.visible, b.visible);
    same("locked", a.locked, b.locked);
    same("opacity", a.opacity, b.opacity);
    same("tintColor", a.tintColor, b.tintColor);
    same("offsetX", a.offsetX, b.offsetX);
    same("offsetY", a.offsetY, b.offsetY);
    same("parallaxX", a.parallaxX, b.parallaxX);
    same("parallaxY", a.parallaxY, b.parallaxY);
    inside("properties", [&] { properties(a.properties, b.properties); });
    same("x", a.x, b.x);
    same("y", a.y, b.y);
    same("width", a.width, b.width);
    same("height", a.height, b.height);
    gids("gids", a.gids, b.gids);
    // Chunks are paired by position in the list, not by their x and y, so the same chunks in
    // another order count as different.
    each("chunks", a.chunks, b.chunks, [&](const TMXChunk& x, const TMXChunk& y) {
        same("x", x.x, y.x);
        same("y", x.y, y.y);
        same("width", x.width, y.width);
        same("height", x.height, y.height);
        gids("gids", x.gids, y.gids);
    });
    same("indexDrawOrder", a.indexDrawOrder, b.indexDrawOrder);
    same("color", a.color, b.color);
    each("objects", a.objects, b.objects,
         [&](const TMXObject& x, const TMXObject& y) { object(x, y); });
    inside("image", [&] { image(a.image, b.image); });
    same("repeatX", a.repeatX, b.repeatX);
    same("repeatY", a.repeatY, b.repeatY);
    each("layers", a.layers, b.layers, [&](const TMXLayer& x, const TMXLayer& y) { layer(x, y); });
}

// Points and text are compared for objects of every shape, not only for those whose shape calls
// for them.
void Comparer::object(const TMXObject& a, const TMXObject& b) {
    same("id", a.id, b.id);
    same("name", a.name, b.name);
    sameClass("type", a.type, b.type);
    same("x", a.x, b.x);
    same("y", a.y, b.y);
    same("width", a.width, b.width);
    same("height", a.height, b.height);
    same("rotation", a.rotation, b.rotation);
    same("gid", a.gid, b.gid);
    same("visible", a.visible, b.visible);
    sameEnum("shape", a.shape, b.shape);
    each("points", a.points, b.points, [&](const TMXPoint& x, const TMXPoint& y) {
        same("x", x.x, y.x);
        same("y", x.y, y.y);
    });
    inside("text", [&] { text(a.text, b.text); });
    inside("properties", [&] { properties(a.properties, b.properties); });
    same("templateSource", a.templateSource, b.templateSource);
}

void Comparer::text(const TMXText& a, const TMXText& b) {
    same("text", a.text, b.text);
    same("fontFamily", a.fontFamily, b.fontFamily);
    same("pixelSize", a.pixelSize, b.pixelSize);
    same("wrap", a.wrap, b.wrap);
    same("bold", a.bold, b.bold);
    same("italic", a.italic, b.italic);
    same("underline", a.underline, b.underline);
    same("strikeout", a.strikeout, b.strikeout);
    same("kerning", a.kerning, b.kerning);
    same("color", a.color, b.color);
    same("hAlign", a.hAlign, b.hAlign);
    same("vAlign", a.vAlign, b.vAlign);
}

// Properties in order, or matched by name when their order may differ.
void Comparer::properties(const TMXProperties& a, const TMXProperties& b) {
    // In the strict case a swapped pair of properties shows up as differing names, and usually
    // values, at both positions.
    if (!m_Allow.propertyOrder) {
        each("list", a.list, b.list,
             [&](const TMXProperty& x, const TMXProperty& y) { property(x, y); });
        return;
    }
    // As long as names are unique in `a`, equal counts and a match for each name mean that `b` has
    // no extra property, so no second pass over `b` is needed.
    if (!sameCount("list", a.list.size(), b.list.size())) return;
    for (const TMXProperty& x : a.list) {
        const TMXProperty* y = b.find(x.name);
        if (y == nullptr)
            found.push_back(at(x.name) + ": missing");
        else
            inside(x.name, [&] { property(x, *y); });
    }
}

void Comparer::property(const TMXProperty& a, const TMXProperty& b) {
    same("name", a.name, b.name);
    // Excuses only the change of type from colour to string. The value is still compared below, so
    // `b` must be empty as well.
    const bool emptyColour = m_Allow.emptyColourAsString && a.type == TMXPropertyType::Color &&
                             b.type == TMXPropertyType::String && a.value.empty();
    if (!emptyColour) sameEnum("type", a.type, b.type);
    // A type name may be missing from `b` at any depth with classNames, but only inside a class
    // value with memberPropertyTypes, where m_Members is above 0. A name that is present in `b`
    // has to match in either case.
    const bool typeDropped = b.propertyType.empty() &&
                             (m_Allow.classNames || (m_Allow.memberPropertyTypes && m_Members > 0));
    if (!typeDropped) same("propertyType", a.propertyType, b.propertyType);
    const bool numbers = a.type == TMXPropertyType::Float && b.type == TMXPropertyType::Float;
    // Floats that are equal as numbers pass, as "1" and "1.0" do; otherwise the texts decide, and
    // they are what the message shows.
    if (!numbers || !sameNumber(a.value, b.value)) same("value", a.value, b.value);
    // Raised only while the members are compared, so the property itself is judged at its own
    // depth: 0 for a top-level one, 1 for its members, 2 for theirs. The decrement brings the next
    // sibling back to the same level.
    ++m_Members;
    inside("members", [&] { properties(a.members, b.members); });
    --m_Members;
}

}  // namespace

// `expected` is passed as `a` throughout, so it stands on the left of each "vs" and is the side
// whose lost values the allowances excuse.
std::vector<std::string> differences(const TMXMap& expected, const TMXMap& actual,
                                     const Allowances& allowances) {
    Comparer comparer(allowances);
    comparer.map(expected, actual);
    // A member of a local object is not moved on return by itself, so without std::move the list
    // would be copied.
    return std::move(comparer.found);
}

// No differences give an empty string; otherwise each one ends with a line break, the last
// included.
std::string describe(const std::vector<std::string>& differences) {
    std::string text;
    for (const std::string& line : differences) text += line + "\n";
    return text;
}

}  // namespace modelcompare
