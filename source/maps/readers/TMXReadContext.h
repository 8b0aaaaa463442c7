#ifndef TMXREADCONTEXT_H
#define TMXREADCONTEXT_H

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TMXLayerData.h"
#include "TMXReader.h"

// What reading one map needs whatever syntax its files are written in (the
// editor's XML or its JSON): the model being filled, the log, refusals, the
// limits every size from a file is checked against, where named files are,
// images measured and cut, the tileset and template files a map names (read
// once each, in either syntax), and what is settled once the map is read.
// The syntax readers (TMXXmlReading.h, TMXJsonReading.h) fill the model
// through it.
class TMXReadContext {
public:
    // A file being read: where it is, and whether it is the map document
    // (whose elements are logged and whose paths follow the path rule).
    struct Source {
        std::string path;
        bool isMap;
    };

    TMXReadContext(TMXMap& map, bool logging, TMXReader::PathRule pathRule,
                   const TMXReader::TilesetImageHook& hook,
                   const TMXReader::ImageSizeHook& otherSizes,
                   const TMXReader::MissingFileHook& missing);

    // Reads the map file in the syntax its first character tells ('{' for
    // JSON, XML otherwise) and settles the map. False as TMXReader::read.
    bool run(const std::string& path);
    // Why the read failed (the first refusal), and whether a "Warning: "
    // line said so.
    const std::string& problem() const { return m_Problem; }
    bool problemWritten() const { return m_ProblemWritten; }

    // Every file opened or looked for so far (TMXReader::files).
    const std::vector<std::string>& files() const { return m_Files; }

    TMXMap& map() { return m_Map; }
    const Source& mapSource() const { return m_MapSource; }

    // The log: element lines, cuts and grids are written for the map file
    // only, and only when logging; warnings always.
    bool logging() const { return m_Logging && m_Quiet == 0 && !stopped(); }
    void logElement(const char* name) const;
    void warn(const std::string& text) const;
    void printGrid(const TileCells& cells, int columns) const;

    // A refused map stops reading at once; a refused part lets reading go on
    // (so that the log shows the whole map) but the read fails.
    void refuseMap(const std::string& why);
    void refusePart(const std::string& why);
    // The refusals of a tileset file or a template file that cannot be read
    // or does not hold one, shown as `shown`.
    void refuseTilesetFile(const std::string& shown);
    void refuseTemplateFile(const std::string& shown);
    // Records why the map file was not read: one that cannot be read or
    // parsed says nothing; one refused before parsing has had its warning.
    void noteUnreadable(const std::string& why);
    void noteRefusedDocument(const std::string& warning);
    bool stopped() const { return m_MapRefused; }
    bool refused() const { return m_MapRefused || m_PartRefused; }

    // Sets a property's type from its name ("string" when empty); an unknown
    // name is read as a string, with a warning.
    void setPropertyType(TMXProperty& property, const std::string& typeName);
    // Sets a property's value from its text, normalised to its type (not for
    // class properties, whose value is their members). A value that does not
    // fit its type is kept as the editor keeps it: an int, float or colour
    // as a string of its text, an object reference as no object, a bool as
    // true unless it says "false" or "0"; each with a warning.
    void setPropertyValue(TMXProperty& property, const std::string& value);

    // Where a file named by `from` is found.
    std::string resolve(const std::string& source, const Source& from) const;
    // The same for a file about to be read, noting every place it is looked
    // for among the files read.
    std::string locate(const std::string& source, const Source& from);
    // How a file named by `from` is shown in a refusal: where it was found,
    // or, when the map names a file that is in neither place tried, both.
    std::string placesTried(const std::string& source, const Source& from) const;

    // Limits. Each refuses (with its warning) and returns false when a size
    // from the file passes them.
    bool acceptMapSize(int columns, int rows);
    // Zero cells for a finite tile layer of the map's size.
    bool allocateLayer(TMXLayer& layer);
    // Zero cells for a chunk whose data holds `dataBytes` bytes of text.
    bool allocateChunk(TMXChunk& chunk, size_t dataBytes, const std::string& layerName);
    bool countObject();
    // Sets a tileset's object alignment from its text (an unknown one is
    // warned of and left unspecified) and checks its tile size: tiles
    // without width or height would cut nothing from an image, so such a
    // tileset is refused (false).
    bool acceptTileGeometry(TMXTileset& tileset, const std::string& alignment);

    // Finds and measures an image whose source, declared size and trans
    // colour are set; `declaredWidth`/`declaredHeight` say whether the file
    // gave them. False, after a refusal naming it, when it cannot be found
    // or decoded.
    bool measureImage(TMXImage& image, const Source& from, bool declaredWidth, bool declaredHeight);
    // Cuts a measured tileset image as the editor does and hands the tileset
    // (the map's last) to the hook.
    void cutTilesetImage(TMXTileset& tileset);
    // Sets how a tileset's tiles are drawn at another size than their own
    // from the texts of "tilerendersize" and "fillmode" (empty for the
    // default); an unknown text is warned of and the default kept.
    void setTileLook(TMXTileset& tileset, const std::string& renderSize,
                     const std::string& fillMode);
    // Checks a tile's sub-rectangle of its picture: one with a negative
    // corner or side is warned of and the whole picture used.
    void checkTileRect(TMXTile& tile);
    // Editors before 0.10 animated a tile with the properties
    // "animation-frameN" (a tile id) and "animation-delayN" (hundredths of
    // a second), N from 0 up to the first pair missing; the editor turns
    // them into the tile's animation when it has none, and keeps them.
    void readLegacyAnimation(TMXTile& tile) const;
    // Puts a tile into its tileset, ordered by id; a tile given twice keeps
    // its last data.
    static void storeTile(TMXTileset& tileset, TMXTile&& tile);
    // The tile of that id, added without data when the tileset has none.
    static TMXTile& tileWithId(TMXTileset& tileset, int id);
    // A tileset read whole: a collection's tile count, animation checks.
    void finishTileset(TMXTileset& tileset);

    // ---- Wang sets and old terrains (TMXWangReading.cpp) ----
    // The numbers old files (editors 1.1 to 1.4) give their corner and edge
    // colours in wangids, apart: the n-th corner colour's number in the
    // set's one list of colours is corners[n - 1], and so for edges.
    struct LegacyWangColors {
        std::vector<int> corners, edges;
    };
    // An old file's terrains, kept until the tileset is read whole: each
    // terrain as a colour, and each tile's wangid: terrain numbers (terrain
    // index + 1, 0 for none) at its corner places.
    struct LegacyTerrains {
        std::vector<TMXWangColor> types;
        std::vector<std::pair<int, std::vector<int64_t>>> tiles;
    };
    // Makes room for one more Wang set, colour or tile; false (with a
    // warning, the part left out) past the bounds.
    bool acceptWangSet(const TMXTileset& tileset);
    bool acceptWangColor(const TMXWangSet& set);
    bool acceptWangTile(const TMXWangSet& set);
    // Adds a tile's colours given as a wangid's text: eight numbers with
    // commas, or the old one number ("0x" and 8 hex digits, one per place
    // from the lowest) whose corner and edge numbers `legacy` maps. A wangid
    // of another length or naming a colour the set does not have is warned
    // of and left out, as is a tile without colours.
    void addWangTile(TMXWangSet& set, int tileId, const std::string& wangId,
                     const LegacyWangColors& legacy);
    // The same for a wangid given as numbers (JSON); `legacy` maps them
    // when the set's colours were given apart.
    void addWangTile(TMXWangSet& set, int tileId, const std::vector<int64_t>& wangId,
                     const LegacyWangColors* legacy);
    // A Wang set read whole: its tiles ordered by id, the last of a tile
    // given twice kept.
    static void finishWangSet(TMXWangSet& set);
    // Adds an old file's terrain (its colour taken from the editor's
    // palette); false past the bound of colours.
    bool addTerrain(LegacyTerrains& terrains, TMXWangColor terrain);
    // Notes a tile's terrain corners from the text "tl,tr,bl,br" (each a
    // terrain index or empty).
    void addTerrainTile(LegacyTerrains& terrains, int tileId, const std::string& corners);
    // The same from four numbers (-1 for none), as JSON gives them.
    void addTerrainTile(LegacyTerrains& terrains, int tileId, const std::vector<int64_t>& corners);
    // Turns the terrains into the tileset's corner Wang set "Terrains", as
    // the editor does when it opens such a file; nothing without terrains.
    void convertTerrains(TMXTileset& tileset, LegacyTerrains& terrains);

    // Reads an external tileset file (either syntax) into `tileset`, the
    // map's last; false when refused.
    bool readTilesetFile(const std::string& source, const Source& from, TMXTileset& tileset);
    // The map's tileset from that file, read into the map when it lacks it
    // (a template's tileset); -1 when it cannot be read.
    int tilesetIndexFor(const std::string& source, const Source& from);
    // Fills an object from a template file (either syntax); false when the
    // template is refused.
    bool applyTemplate(const std::string& source, const Source& from, TMXObject& object);

    // What a file other than the map is read between: not logged.
    void beginOtherFile() { ++m_Quiet; }
    void endOtherFile() { --m_Quiet; }

private:
    void noteFile(const std::string& path);
    bool imageSize(const std::string& path, int& width, int& height) const;
    void finishMap();
    void noteFirstProblem(const std::string& why, bool written);
    void sizeTileObjects();

    TMXMap& m_Map;
    bool m_Logging;
    TMXReader::PathRule m_PathRule;
    const TMXReader::TilesetImageHook& m_Hook;
    const TMXReader::ImageSizeHook& m_OtherSizes;
    const TMXReader::MissingFileHook& m_Missing;
    Source m_MapSource;
    int m_Quiet = 0;
    bool m_MapRefused = false;
    bool m_PartRefused = false;
    std::string m_Problem;
    bool m_ProblemWritten = false;
    size_t m_LayerCells = 0;
    int64_t m_TilesetTiles = 0;
    size_t m_Objects = 0;
    size_t m_WangSets = 0;
    size_t m_WangTiles = 0;
    const TMXWangSet* m_FullWangSet = nullptr;  // the last set told it is full
    // Tileset files read so far, by identity, with their index in the map.
    std::map<std::string, int> m_TilesetFiles;
    // Template files read so far, by identity, and those being read.
    std::map<std::string, TMXObject> m_Templates;
    std::vector<std::string> m_TemplateStack;
    // The files met, in order, and their identities.
    std::vector<std::string> m_Files;
    std::set<std::string> m_FileIds;
};

// The syntax-specific readers. Each document function reads one file of its
// kind through the context; a false result has been reported through it.
namespace tmxsyntax {

// The byte-order mark some editors put before UTF-8 text; both syntaxes
// skip it.
constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Whether a file is written in JSON: its first non-blank byte after a
// byte-order mark is '{'.
bool isJson(const std::string& path);

// A template's content: its object, and the tileset its gid counts from.
struct TemplateContent {
    TMXObject object;
    std::string tilesetSource;  // empty without a tileset
    int tilesetFirstGid = 1;
};

bool readXmlMap(TMXReadContext& context, const std::string& path);
bool readXmlTileset(TMXReadContext& context, const std::string& path, TMXTileset& tileset);
bool readXmlTemplate(TMXReadContext& context, const std::string& path, TemplateContent& content);

bool readJsonMap(TMXReadContext& context, const std::string& path);
bool readJsonTileset(TMXReadContext& context, const std::string& path, TMXTileset& tileset);
bool readJsonTemplate(TMXReadContext& context, const std::string& path, TemplateContent& content);

}  // namespace tmxsyntax

#endif
