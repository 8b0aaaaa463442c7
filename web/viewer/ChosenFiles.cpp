/*
 * Sorts paths into kinds, words paths and refusals for the user, and finds which chosen file can
 * stand in for a missing one. choose() must come first: it records the folder, the loose flag and
 * a sorted list of files, which the other methods then work from. Both the reader's hook and the
 * linking of a world's maps go through standIn(), which also writes the ambiguity message when
 * several files share a name. Walking the folder and making links take error codes, so a failure
 * there means fewer files or links, not an exception.
 */
#include "ChosenFiles.h"

#include <simdjson.h>
#include <algorithm>
#include <cctype>
#include <filesystem>

namespace quimbara {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A string "type" decides alone, so an unknown one gives Other even beside an "orientation" key.
// Only when it is absent or no string do the other keys count, and a map's is tried before a
// world's.
FileKind jsonKind(const std::string& path) {
    simdjson::dom::parser parser;
    simdjson::dom::element document;
    if (parser.load(path).get(document) != simdjson::SUCCESS || !document.is_object())
        return FileKind::Other;
    std::string_view type;
    if (document["type"].get(type) == simdjson::SUCCESS) {
        if (type == "map") return FileKind::Map;
        if (type == "world") return FileKind::World;
        if (type == "tileset") return FileKind::Tileset;
        if (type == "template") return FileKind::Template;
        return FileKind::Other;
    }
    if (!document["orientation"].error()) return FileKind::Map;
    if (!document["maps"].error() || !document["patterns"].error()) return FileKind::World;
    return FileKind::Other;
}

// The lead a loader puts before its reason.
constexpr char kWarningLead[] = "Warning: ";
constexpr char kErrorLead[] = "Error loading ";

// Endings of a reason that only say again that the map is refused.
constexpr const char* kRefusedEndings[] = {"; map refused", "; refused"};

// Characters that end a path inside a loader's reason.
constexpr char kPathEnds[] = " \t\"'(),;";

}  // namespace

FileKind fileKind(const std::string& path) {
    const std::string extension = lower(std::filesystem::path(path).extension().string());
    if (extension == ".tmx" || extension == ".tmj") return FileKind::Map;
    if (extension == ".world") return FileKind::World;
    if (extension == ".tsx" || extension == ".tsj") return FileKind::Tileset;
    if (extension == ".tx" || extension == ".tj") return FileKind::Template;
    if (extension == ".json") return jsonKind(path);
    return FileKind::Other;
}

void ChosenFiles::choose(const std::string& folder, bool loose) {
    m_Folder = folder;
    m_Loose = loose;
    m_Files.clear();
    m_Ambiguity.clear();
    std::error_code error;
    // A folder that cannot be opened gives an empty list, and an error on the way keeps the files
    // met so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error)) m_Files.push_back(it->path().string());
    // Directory order is unspecified; sorting lists ambiguous files in the same order every time.
    std::sort(m_Files.begin(), m_Files.end());
}

std::string ChosenFiles::shown(const std::string& path) const {
    // The slash keeps the folder /maps/1 from matching /maps/10/a.tmx.
    const std::string prefix = m_Folder + "/";
    if (m_Folder.empty() || path.compare(0, prefix.size(), prefix) != 0) return path;
    return std::filesystem::path(path.substr(prefix.size())).lexically_normal().generic_string();
}

// For /maps/1/a.tmx, the reason "Error loading /maps/1/a.tmx: no /maps/1/t/../b.tsx; map refused"
// becomes "a.tmx refused: no b.tsx".
std::string ChosenFiles::refusal(const std::string& path, const std::string& reason) const {
    std::string why = reason;
    const std::string errorLead = kErrorLead + path + ": ";
    if (why.compare(0, errorLead.size(), errorLead) == 0) why.erase(0, errorLead.size());
    if (why.compare(0, sizeof kWarningLead - 1, kWarningLead) == 0)
        why.erase(0, sizeof kWarningLead - 1);
    for (const std::string ending : kRefusedEndings)
        if (why.size() > ending.size() &&
            why.compare(why.size() - ending.size(), ending.size(), ending) == 0)
            why.erase(why.size() - ending.size());
    // Every path under the folder, shown as chosen.
    const std::string prefix = m_Folder + "/";
    std::string told;
    size_t at = 0;
    for (size_t found; !m_Folder.empty() && (found = why.find(prefix, at)) != std::string::npos;) {
        // A path with a space is cut there, yet reads right: /maps/1/my map.tmx gives "my", and "
        // map.tmx" follows as plain text.
        size_t end = why.find_first_of(kPathEnds, found);
        if (end == std::string::npos) end = why.size();
        // A path ending a clause keeps its colon outside.
        while (end > found && why[end - 1] == ':') --end;
        told += why.substr(at, found - at) + shown(why.substr(found, end - found));
        at = end;
    }
    told += why.substr(at);
    return shown(path) + " refused: " + told;
}

std::string ChosenFiles::standIn(const std::string& missing) {
    if (!m_Loose) return "";
    const std::string name = std::filesystem::path(missing).filename().string();
    std::vector<std::string> named;
    for (const std::string& file : m_Files)
        if (std::filesystem::path(file).filename() == name) named.push_back(file);
    if (named.size() == 1) return named[0];
    // The first ambiguous name is kept until the next choose(); later ones leave the message as it
    // is.
    if (named.size() > 1 && m_Ambiguity.empty()) {
        m_Ambiguity = name + " is not beside the file that names it, and " +
                      std::to_string(named.size()) + " chosen files have that name:";
        for (size_t i = 0; i < named.size(); ++i)
            m_Ambiguity += (i == 0 ? " " : ", ") + shown(named[i]);
        m_Ambiguity += "; choose only one of them";
    }
    return "";
}

TMXReader::MissingFileHook ChosenFiles::missingFileHook() {
    return [this](const std::string& missing) { return standIn(missing); };
}

void ChosenFiles::linkWorldMaps(const TMXWorld& world) {
    const std::string prefix = m_Folder + "/";
    for (const WorldMap& map : world.maps()) {
        std::error_code error;
        const std::filesystem::path place = std::filesystem::path(map.path).lexically_normal();
        // The place is normalised before this test, so /maps/1/../x.tmx counts as /maps/x.tmx,
        // outside the folder /maps/1, and gets no link.
        if (std::filesystem::exists(place, error) ||
            place.generic_string().compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string file = standIn(map.path);
        if (file.empty()) continue;
        // A link can only be made in a folder that exists, and the world may name one that was not
        // chosen.
        std::filesystem::create_directories(place.parent_path(), error);
        std::filesystem::create_symlink(file, place, error);
    }
}

}  // namespace quimbara
