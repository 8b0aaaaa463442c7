// Reads an editor's project file (.tiled-project, JSON) for its property
// types. Only "propertyTypes" is read; the rest is the editor's own.
//
// Each type: {"id", "name", "type": "class" | "enum"} (no type: an enum, as
// editors before 1.8 wrote them); a class adds "color", "drawFill", "useAs"
// and "members" ({"name", "type", "propertyType", "value"}, a class
// member's value an object of member values); an enum adds "storageType"
// ("string" | "int"), "valuesAsFlags" and "values".
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "TMXProject.h"
#include "TMXXml.h"

namespace quimbara {

namespace {

using JsonValue = simdjson::dom::element;
using JsonObject = simdjson::dom::object;
using JsonArray = simdjson::dom::array;
using simdjson::dom::element_type;

// A project file is a few kilobytes; this bounds the parser's memory (about
// 14 bytes per byte of document).
constexpr std::uintmax_t kMaxProjectBytes = std::uintmax_t(1) << 22;
// Class values nest in class values no deeper than classes may nest.
constexpr size_t kMaxNesting = 4 * TMXProject::kMaxClassNesting + 16;

std::string text(const JsonObject& o, const char* key, const std::string& fallback = "") {
    std::string_view found;
    if (o[key].get_string().get(found) != simdjson::SUCCESS) return fallback;
    return std::string(found);
}

int integer(const JsonObject& o, const char* key) {
    int64_t n = 0;
    return o[key].get_int64().get(n) == simdjson::SUCCESS ? static_cast<int>(n) : 0;
}

bool flag(const JsonObject& o, const char* key, bool fallback) {
    bool b = fallback;
    return o[key].get_bool().get(b) == simdjson::SUCCESS ? b : fallback;
}

// A number as the shortest text that reads back as itself.
std::string numberText(const JsonValue& value) {
    int64_t whole = 0;
    if (value.get_int64().get(whole) == simdjson::SUCCESS) return std::to_string(whole);
    double d = 0;
    if (value.get_double().get(d) != simdjson::SUCCESS || !std::isfinite(d)) return "0";
    char out[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(out, sizeof out, "%.*g", digits, d);
        if (std::strtod(out, nullptr) == d) break;
    }
    return out;
}

// A scalar value as the model's text for a property of that type.
std::string valueText(const JsonValue& value, TMXPropertyType type) {
    bool b = false;
    if (value.get_bool().get(b) == simdjson::SUCCESS) return b ? "true" : "false";
    if (value.type() == element_type::INT64 || value.type() == element_type::UINT64 ||
        value.type() == element_type::DOUBLE)
        return numberText(value);
    std::string_view found;
    if (value.get_string().get(found) != simdjson::SUCCESS) return "";
    const std::string given(found);
    if (type != TMXPropertyType::Color) return given;
    const std::optional<uint32_t> colour = tmxxml::parseColour(given);
    if (!colour) return given;
    char out[10];
    std::snprintf(out, sizeof out, "#%08x", *colour);
    return out;
}

// The type a bare JSON value stands for, as the map readers take it.
TMXPropertyType kindType(const JsonValue& value) {
    switch (value.type()) {
        case element_type::BOOL: return TMXPropertyType::Bool;
        case element_type::INT64:
        case element_type::UINT64: return TMXPropertyType::Int;
        case element_type::DOUBLE: return TMXPropertyType::Float;
        case element_type::OBJECT: return TMXPropertyType::Class;
        default: return TMXPropertyType::String;
    }
}

class ProjectReading {
public:
    ProjectReading(TMXProject& project, const std::filesystem::path& folder)
        : m_Project(project), m_Folder(folder) {}

    // False with why in `problem`.
    bool read(const JsonObject& root, std::string& problem) {
        JsonArray types;
        if (root["propertyTypes"].get_array().get(types) != simdjson::SUCCESS) return true;
        for (JsonValue entry : types) {
            JsonObject o;
            if (entry.get_object().get(o) != simdjson::SUCCESS) continue;
            if (!readType(o, problem)) return false;
        }
        return true;
    }

private:
    bool readType(const JsonObject& o, std::string& problem) {
        const std::string kind = text(o, "type", "enum");
        const std::string name = text(o, "name");
        bool added = true;
        if (kind == "class") {
            TMXClassType type;
            type.id = integer(o, "id");
            type.name = name;
            type.color = tmxxml::parseColour(text(o, "color")).value_or(0);
            type.drawFill = flag(o, "drawFill", true);
            JsonArray useAs;
            if (o["useAs"].get_array().get(useAs) == simdjson::SUCCESS)
                for (JsonValue use : useAs) {
                    std::string_view word;
                    if (use.get_string().get(word) == simdjson::SUCCESS)
                        type.useAs.emplace_back(word);
                }
            JsonArray members;
            if (o["members"].get_array().get(members) == simdjson::SUCCESS)
                for (JsonValue entry : members) {
                    JsonObject member;
                    if (entry.get_object().get(member) != simdjson::SUCCESS) continue;
                    if (type.members.list.size() >= TMXProject::kMaxClassMembers) {
                        problem = "class '" + name + "' has more than " +
                                  std::to_string(TMXProject::kMaxClassMembers) + " members";
                        return false;
                    }
                    readMember(member, type.members);
                }
            added = m_Project.add(std::move(type));
        } else if (kind == "enum") {
            TMXEnumType type;
            type.id = integer(o, "id");
            type.name = name;
            type.storage = text(o, "storageType") == "int" ? TMXEnumType::Storage::Int
                                                           : TMXEnumType::Storage::String;
            type.valuesAsFlags = flag(o, "valuesAsFlags", false);
            JsonArray values;
            if (o["values"].get_array().get(values) == simdjson::SUCCESS)
                for (JsonValue value : values) {
                    if (type.values.size() >= TMXProject::kMaxEnumValues) {
                        problem = "enum '" + name + "' has more than " +
                                  std::to_string(TMXProject::kMaxEnumValues) + " values";
                        return false;
                    }
                    std::string_view word;
                    if (value.get_string().get(word) == simdjson::SUCCESS)
                        type.values.emplace_back(word);
                }
            added = m_Project.add(std::move(type));
        }
        if (!added)
            problem =
                "more than " + std::to_string(TMXProject::kMaxPropertyTypes) + " property types";
        return added;
    }

    void readMember(const JsonObject& o, TMXProperties& members) {
        TMXProperty property;
        property.name = text(o, "name");
        property.propertyType = text(o, "propertyType");
        if (!parsePropertyType(text(o, "type", "string"), property.type))
            property.type = TMXPropertyType::String;
        JsonValue value;
        const bool given = o["value"].get(value) == simdjson::SUCCESS;
        JsonObject object;
        if (property.type == TMXPropertyType::Class) {
            if (given && value.get_object().get(object) == simdjson::SUCCESS)
                readValues(object, property.members);
        } else if (given) {
            property.value = valueText(value, property.type);
        }
        // A file default is relative to the project; made absolute, it
        // names the same file from any map.
        if (property.type == TMXPropertyType::File && !property.value.empty() &&
            std::filesystem::path(property.value).is_relative())
            property.value = (m_Folder / property.value).lexically_normal().string();
        members.set(std::move(property));
    }

    // A class value: member name to value, typed by the value's kind (the
    // class's own types are laid over when it is applied).
    void readValues(const JsonObject& values, TMXProperties& members) {
        for (simdjson::dom::key_value_pair field : values) {
            if (members.list.size() >= TMXProject::kMaxClassMembers) return;
            TMXProperty property;
            property.name = std::string(field.key);
            property.type = kindType(field.value);
            JsonObject inner;
            if (field.value.get_object().get(inner) == simdjson::SUCCESS)
                readValues(inner, property.members);
            else
                property.value = valueText(field.value, property.type);
            members.set(std::move(property));
        }
    }

    TMXProject& m_Project;
    std::filesystem::path m_Folder;  // the project file's, absolute
};

}  // namespace

bool TMXProject::load(const std::string& path) {
    clear();
    m_Problem.clear();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || !std::filesystem::is_regular_file(path, error)) {
        m_Problem = path + " cannot be read";
        return false;
    }
    if (size > kMaxProjectBytes) {
        m_Problem = path + " is larger than " + std::to_string(kMaxProjectBytes) + " bytes";
        return false;
    }
    simdjson::dom::parser parser;
    simdjson::padded_string bytes;
    JsonValue root;
    JsonObject object;
    if (simdjson::padded_string::load(path).get(bytes) != simdjson::SUCCESS ||
        parser.allocate(std::max<size_t>(bytes.size(), 1), kMaxNesting) != simdjson::SUCCESS ||
        parser.parse(bytes).get(root) != simdjson::SUCCESS ||
        root.get_object().get(object) != simdjson::SUCCESS) {
        m_Problem = path + " is not a project file (JSON of at most " +
                    std::to_string(kMaxNesting) + " levels)";
        return false;
    }
    try {
        const std::filesystem::path folder = std::filesystem::absolute(path, error).parent_path();
        if (!ProjectReading(*this, folder).read(object, m_Problem)) {
            m_Problem = path + ": " + m_Problem + "; project refused";
            clear();
            return false;
        }
    } catch (const std::bad_alloc&) {
        clear();
        m_Problem = "not enough memory to read " + path;
        return false;
    }
    if (check()) return true;
    m_Problem = path + ": " + m_Problem + "; project refused";
    return false;
}

}  // namespace quimbara
