// The editor's XML syntax: maps (.tmx), tilesets (.tsx) and templates (.tx).
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "Log.h"
#include "TMXReadContext.h"
#include "TMXXml.h"

using namespace tmxxml;

namespace {

bool parseStagger(const TiXmlElement& elem, TMXMap& map) {
    const std::string axis = readText(elem, "staggeraxis");
    const std::string index = readText(elem, "staggerindex");
    if (!axis.empty() && axis != "x" && axis != "y") return false;
    if (!index.empty() && index != "odd" && index != "even") return false;
    map.staggerAxis = axis == "x" ? TMXStaggerAxis::X : TMXStaggerAxis::Y;
    map.staggerIndex = index == "even" ? TMXStaggerIndex::Even : TMXStaggerIndex::Odd;
    return true;
}

// A gid in decimal, flags included; 0 (with a warning) when it is no gid.
uint32_t readGid(const TiXmlElement& elem) {
    const char* s = elem.Attribute("gid");
    if (s == nullptr) return 0;
    uint64_t value = 0;
    const char* p = s;
    for (; *p >= '0' && *p <= '9' && value <= UINT32_MAX; ++p) value = value * 10 + (*p - '0');
    if (p == s || *p != '\0' || value > UINT32_MAX) {
        quimbara::log(quimbara::LogLevel::Warning, "Warning: object gid '" + std::string(s) +
                                                       "' is not a tile number; no tile used");
        return 0;
    }
    return static_cast<uint32_t>(value);
}

// "x,y x,y ...": the points of a polygon or polyline.
std::vector<TMXPoint> parsePoints(const std::string& text) {
    std::vector<TMXPoint> points;
    const char* p = text.c_str();
    for (;;) {
        char* end = nullptr;
        const double x = std::strtod(p, &end);
        if (end == p || *end != ',') break;
        p = end + 1;
        const double y = std::strtod(p, &end);
        if (end == p) break;
        if (x == x && y == y) points.push_back({x, y});
        p = end;
    }
    return points;
}

void readTextShape(const TiXmlElement& elem, TMXText& text) {
    if (const std::string* content = elementText(elem)) text.text = *content;
    if (elem.Attribute("fontfamily")) text.fontFamily = readText(elem, "fontfamily");
    text.pixelSize = readInt(elem, "pixelsize", text.pixelSize);
    text.wrap = readBool(elem, "wrap", text.wrap);
    text.bold = readBool(elem, "bold", text.bold);
    text.italic = readBool(elem, "italic", text.italic);
    text.underline = readBool(elem, "underline", text.underline);
    text.strikeout = readBool(elem, "strikeout", text.strikeout);
    text.kerning = readBool(elem, "kerning", text.kerning);
    if (std::optional<uint32_t> colour = readColour(elem, "color")) text.color = *colour;
    if (elem.Attribute("halign")) text.hAlign = readText(elem, "halign");
    if (elem.Attribute("valign")) text.vAlign = readText(elem, "valign");
}

using Source = TMXReadContext::Source;

// Reads elements into the model through the context, logging each element of
// the map file as it is entered, and whatever the model does not hold with
// everything inside it.
class XmlReading {
public:
    XmlReading(TMXReadContext& context, const Document& document)
        : m_Context(context), m_Document(document) {}

    void readMapDocument(const TiXmlElement& root);
    bool readTilesetDocument(const TiXmlElement& root, const Source& self, TMXTileset& tileset);
    void readObject(const TiXmlElement& elem, TMXObject& object, const Source& from);

private:
    void enter(const TiXmlElement& elem) { m_Context.logElement(elem.Value()); }
    void skip(const TiXmlElement& elem);
    void skipChildren(const TiXmlElement& elem);
    bool stopped() const { return m_Context.stopped(); }

    void readMapAttributes(const TiXmlElement& elem);
    void readLayerList(const TiXmlElement& parent, std::vector<TMXLayer>& layers,
                       TMXProperties& properties, bool mapLevel);
    void readCommonLayer(const TiXmlElement& elem, TMXLayer& layer);

    void readProperties(const TiXmlElement& elem, TMXProperties& properties);
    void readProperty(const TiXmlElement& elem, TMXProperty& property);

    void readTilesetElement(const TiXmlElement& elem);
    bool readTilesetAttributes(const TiXmlElement& elem, TMXTileset& tileset);
    void readTilesetChildren(const TiXmlElement& elem, TMXTileset& tileset, const Source& from);
    void readTilesetImage(const TiXmlElement& elem, TMXTileset& tileset, const Source& from);
    void readTile(const TiXmlElement& elem, TMXTileset& tileset, const Source& from,
                  TMXReadContext::LegacyTerrains& terrains);
    void readWangSets(const TiXmlElement& elem, TMXTileset& tileset);
    void readWangSet(const TiXmlElement& elem, TMXWangSet& set);
    void readWangColor(const TiXmlElement& elem, TMXWangColor& color);
    void readTerrainTypes(const TiXmlElement& elem, TMXReadContext::LegacyTerrains& terrains);
    bool readImage(const TiXmlElement& elem, TMXImage& image, const Source& from);

    void readTileLayer(const TiXmlElement& elem, TMXLayer& layer);
    void readData(const TiXmlElement& elem, TMXLayer& layer);
    bool decodeCells(const TiXmlElement& data, const TiXmlElement& holder, TileCells& cells,
                     std::string& problem, bool exactLength);
    void readChunk(const TiXmlElement& elem, const TiXmlElement& data, TMXLayer& layer);
    void readObjectGroup(const TiXmlElement& elem, TMXLayer& layer, const Source& from);
    void readImageLayer(const TiXmlElement& elem, TMXLayer& layer);

    void readObjectAttributes(const TiXmlElement& elem, TMXObject& object);
    void readObjectShape(const TiXmlElement& elem, TMXObject& object);

    TMXReadContext& m_Context;
    const Document& m_Document;  // whose texts of data and chunk elements are read
};

void XmlReading::readMapDocument(const TiXmlElement& root) {
    for (const TiXmlElement* elem = &root; elem != nullptr && !stopped();
         elem = elem->NextSiblingElement()) {
        if (elem->ValueStr() != "map") {
            skip(*elem);
            continue;
        }
        enter(*elem);
        readMapAttributes(*elem);
        if (!stopped())
            readLayerList(*elem, m_Context.map().layers, m_Context.map().properties, true);
    }
}

// Logs an element the model does not hold, with everything inside it.
void XmlReading::skip(const TiXmlElement& elem) {
    if (!m_Context.logging()) return;
    enter(elem);
    skipChildren(elem);
}

void XmlReading::skipChildren(const TiXmlElement& elem) {
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        skip(*child);
}

void XmlReading::readMapAttributes(const TiXmlElement& elem) {
    TMXMap& map = m_Context.map();
    const int columns = readInt(elem, "width");
    const int rows = readInt(elem, "height");
    map.infinite = readInt(elem, "infinite") != 0;
    // An infinite map's size is only the editor's view of it.
    if (!map.infinite && !m_Context.acceptMapSize(columns, rows)) return;
    map.width = std::max(columns, 0);
    map.height = std::max(rows, 0);
    map.tileWidth = readInt(elem, "tilewidth");
    map.tileHeight = readInt(elem, "tileheight");
    const std::string orientation = readText(elem, "orientation");
    if (!orientation.empty() && !parseOrientation(orientation, map.orientation)) {
        m_Context.refuseMap("map orientation '" + orientation + "' is not known; map refused");
        return;
    }
    const std::string order = readText(elem, "renderorder");
    if (!order.empty() && !parseRenderOrder(order, map.renderOrder))
        m_Context.warn("map render order '" + order + "' is not known; right-down used");
    if (!parseStagger(elem, map))
        m_Context.warn("map stagger axis or index is not known; y and odd used");
    map.hexSideLength = readInt(elem, "hexsidelength");
    map.parallaxOriginX = readDouble(elem, "parallaxoriginx");
    map.parallaxOriginY = readDouble(elem, "parallaxoriginy");
    map.backgroundColor = readColour(elem, "backgroundcolor");
    map.nextLayerId = std::max(readInt(elem, "nextlayerid", 0), 0);
    map.nextObjectId = std::max(readInt(elem, "nextobjectid", 0), 0);
    map.className = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
}

void XmlReading::readLayerList(const TiXmlElement& parent, std::vector<TMXLayer>& layers,
                               TMXProperties& properties, bool mapLevel) {
    for (const TiXmlElement* child = parent.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (mapLevel && name == "tileset") {
            readTilesetElement(*child);
        } else if (name == "properties") {
            readProperties(*child, properties);
        } else if (name == "layer" || name == "objectgroup" || name == "imagelayer" ||
                   name == "group") {
            layers.emplace_back();
            TMXLayer& layer = layers.back();
            enter(*child);
            readCommonLayer(*child, layer);
            if (name == "layer") readTileLayer(*child, layer);
            if (name == "objectgroup") readObjectGroup(*child, layer, m_Context.mapSource());
            if (name == "imagelayer") readImageLayer(*child, layer);
            if (name == "group") {
                layer.type = TMXLayerType::Group;
                readLayerList(*child, layer.layers, layer.properties, false);
            }
        } else {
            skip(*child);
        }
    }
}

void XmlReading::readCommonLayer(const TiXmlElement& elem, TMXLayer& layer) {
    layer.id = std::max(readInt(elem, "id"), 0);
    layer.name = readText(elem, "name");
    layer.className = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
    layer.visible = readBool(elem, "visible", true);
    layer.locked = readBool(elem, "locked", false);
    layer.opacity = std::clamp(readDouble(elem, "opacity", 1), 0.0, 1.0);
    layer.tintColor = readColour(elem, "tintcolor");
    layer.offsetX = readDouble(elem, "offsetx");
    layer.offsetY = readDouble(elem, "offsety");
    layer.parallaxX = readDouble(elem, "parallaxx", 1);
    layer.parallaxY = readDouble(elem, "parallaxy", 1);
}

void XmlReading::readProperties(const TiXmlElement& elem, TMXProperties& properties) {
    enter(elem);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "property") {
            skip(*child);
            continue;
        }
        enter(*child);
        TMXProperty property;
        readProperty(*child, property);
        properties.set(std::move(property));
    }
}

// Reads one property: its value normalised to its type, or a class
// property's members.
void XmlReading::readProperty(const TiXmlElement& elem, TMXProperty& property) {
    property.name = readText(elem, "name");
    property.propertyType = readText(elem, "propertytype");
    const std::string typeName = readText(elem, "type");
    m_Context.setPropertyType(property, typeName);

    std::string value = readText(elem, "value");
    if (elem.Attribute("value") == nullptr)
        if (const std::string* text = elementText(elem)) value = *text;
    if (property.type != TMXPropertyType::Class) {
        m_Context.setPropertyValue(property, value);
        skipChildren(elem);
        return;
    }
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties")
            readProperties(*child, property.members);
        else
            skip(*child);
    }
}

void XmlReading::readTilesetElement(const TiXmlElement& elem) {
    enter(elem);
    TMXMap& map = m_Context.map();
    TMXTileset tileset;
    if (elem.Attribute("firstgid") != nullptr) tileset.firstGid = readInt(elem, "firstgid");
    if (tileset.firstGid < 1) {
        m_Context.refusePart("tileset firstgid " + std::to_string(tileset.firstGid) +
                             " is not a positive number; tileset refused");
        return;
    }
    // The tileset joins the map before it is read, so that the hook finds it
    // as the map's last tileset.
    const char* source = elem.Attribute("source");
    if (source != nullptr) tileset.source = source;
    map.tilesets.push_back(std::move(tileset));
    TMXTileset& added = map.tilesets.back();
    if (source != nullptr) {
        m_Context.readTilesetFile(source, m_Context.mapSource(), added);
        skipChildren(elem);
        return;
    }
    if (!readTilesetAttributes(elem, added)) {
        skipChildren(elem);
        return;
    }
    readTilesetChildren(elem, added, m_Context.mapSource());
    m_Context.finishTileset(added);
}

// A .tsx file: a tileset element with the attributes and children of an
// embedded one.
bool XmlReading::readTilesetDocument(const TiXmlElement& root, const Source& self,
                                     TMXTileset& tileset) {
    if (root.ValueStr() != "tileset") {
        m_Context.refuseTilesetFile(self.path);
        return false;
    }
    if (root.Attribute("source") != nullptr) {
        m_Context.refusePart("tileset file " + self.path + " names a tileset file itself; refused");
        return false;
    }
    if (!readTilesetAttributes(root, tileset)) return false;
    readTilesetChildren(root, tileset, self);
    return !m_Context.refused();
}

// Reads the tile geometry; false when the tileset is refused for it.
bool XmlReading::readTilesetAttributes(const TiXmlElement& elem, TMXTileset& tileset) {
    tileset.name = readText(elem, "name");
    tileset.className = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
    tileset.tileWidth = readInt(elem, "tilewidth");
    tileset.tileHeight = readInt(elem, "tileheight");
    tileset.spacing = readInt(elem, "spacing");
    tileset.margin = readInt(elem, "margin");
    tileset.columns = std::max(readInt(elem, "columns"), 0);
    m_Context.setTileLook(tileset, readText(elem, "tilerendersize"), readText(elem, "fillmode"));
    const std::string background = readText(elem, "backgroundcolor");
    tileset.backgroundColor = parseColour(background);
    if (!tileset.backgroundColor && !background.empty())
        m_Context.warn("tileset background colour '" + background + "' is not a colour; ignored");
    return m_Context.acceptTileGeometry(tileset, readText(elem, "objectalignment"));
}

void XmlReading::readTilesetChildren(const TiXmlElement& elem, TMXTileset& tileset,
                                     const Source& from) {
    TMXReadContext::LegacyTerrains terrains;
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "tileoffset") {
            enter(*child);
            tileset.offsetX = readInt(*child, "x");
            tileset.offsetY = readInt(*child, "y");
        } else if (name == "image") {
            readTilesetImage(*child, tileset, from);
        } else if (name == "tile") {
            readTile(*child, tileset, from, terrains);
        } else if (name == "wangsets") {
            readWangSets(*child, tileset);
        } else if (name == "terraintypes") {
            readTerrainTypes(*child, terrains);
        } else if (name == "transformations") {
            enter(*child);
            TMXTransformations& allowed = tileset.transformations.emplace();
            allowed.hflip = readInt(*child, "hflip") != 0;
            allowed.vflip = readInt(*child, "vflip") != 0;
            allowed.rotate = readInt(*child, "rotate") != 0;
            allowed.preferUntransformed = readInt(*child, "preferuntransformed") != 0;
        } else if (name == "properties") {
            readProperties(*child, tileset.properties);
        } else {
            skip(*child);
        }
    }
    m_Context.convertTerrains(tileset, terrains);
}

void XmlReading::readWangSets(const TiXmlElement& elem, TMXTileset& tileset) {
    enter(elem);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "wangset" || !m_Context.acceptWangSet(tileset)) {
            skip(*child);
            continue;
        }
        enter(*child);
        tileset.wangSets.emplace_back();
        readWangSet(*child, tileset.wangSets.back());
    }
}

// A Wang set; old files (editors 1.1 to 1.4) list corner and edge colours
// apart and write wangids as one hex number.
void XmlReading::readWangSet(const TiXmlElement& elem, TMXWangSet& set) {
    set.name = readText(elem, "name");
    set.className = readText(elem, "class");
    set.tile = readInt(elem, "tile", -1);
    TMXReadContext::LegacyWangColors legacy;
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        const bool colour =
            name == "wangcolor" || name == "wangcornercolor" || name == "wangedgecolor";
        if (colour && m_Context.acceptWangColor(set)) {
            enter(*child);
            set.colors.emplace_back();
            readWangColor(*child, set.colors.back());
            const int number = static_cast<int>(set.colors.size());
            if (name == "wangcornercolor") legacy.corners.push_back(number);
            if (name == "wangedgecolor") legacy.edges.push_back(number);
        } else if (name == "wangtile") {
            enter(*child);
            m_Context.addWangTile(set, readInt(*child, "tileid", -1), readText(*child, "wangid"),
                                  legacy);
        } else if (name == "properties") {
            readProperties(*child, set.properties);
        } else {
            skip(*child);
        }
    }
    const std::string type = readText(elem, "type");
    if (!type.empty() && !parseWangType(type, set.type))
        m_Context.warn("Wang set '" + set.name + "' type '" + type + "' is not known; mixed used");
    if (type.empty() && (legacy.corners.empty() != legacy.edges.empty()))
        set.type = legacy.edges.empty() ? TMXWangType::Corner : TMXWangType::Edge;
    TMXReadContext::finishWangSet(set);
}

void XmlReading::readWangColor(const TiXmlElement& elem, TMXWangColor& color) {
    color.name = readText(elem, "name");
    color.className = readText(elem, "class");
    color.color = readColour(elem, "color").value_or(0);
    color.tile = readInt(elem, "tile", -1);
    color.probability = readDouble(elem, "probability", 1);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties")
            readProperties(*child, color.properties);
        else
            skip(*child);
    }
}

// Old files' terrains (editors 0.x to 1.4), each a colour of the corner set
// they become.
void XmlReading::readTerrainTypes(const TiXmlElement& elem,
                                  TMXReadContext::LegacyTerrains& terrains) {
    enter(elem);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() != "terrain") {
            skip(*child);
            continue;
        }
        enter(*child);
        TMXWangColor terrain;
        terrain.name = readText(*child, "name");
        terrain.tile = readInt(*child, "tile", -1);
        for (const TiXmlElement* inner = child->FirstChildElement(); inner != nullptr;
             inner = inner->NextSiblingElement()) {
            if (inner->ValueStr() == "properties")
                readProperties(*inner, terrain.properties);
            else
                skip(*inner);
        }
        if (!m_Context.addTerrain(terrains, std::move(terrain))) return;
    }
}

// Reads an image element: its source, declared size and trans colour, then
// finds and measures the image.
bool XmlReading::readImage(const TiXmlElement& elem, TMXImage& image, const Source& from) {
    image.source = readText(elem, "source");
    image.width = std::max(readInt(elem, "width"), 0);
    image.height = std::max(readInt(elem, "height"), 0);
    const std::string trans = readText(elem, "trans");
    if (const std::optional<uint32_t> key = parseColour(trans))
        image.trans = *key & 0xFFFFFFu;
    else if (!trans.empty())
        m_Context.warn("tileset image colour '" + trans + "' is not a colour; ignored");
    return m_Context.measureImage(image, from, elem.Attribute("width") != nullptr,
                                  elem.Attribute("height") != nullptr);
}

// A tileset's image: found, measured and cut.
void XmlReading::readTilesetImage(const TiXmlElement& elem, TMXTileset& tileset,
                                  const Source& from) {
    enter(elem);
    tileset.image = TMXImage();
    if (elem.Attribute("source") == nullptr) {
        m_Context.warn("tileset image without source, no tiles to draw");
        return;
    }
    if (readImage(elem, tileset.image, from)) m_Context.cutTilesetImage(tileset);
}

void XmlReading::readTile(const TiXmlElement& elem, TMXTileset& tileset, const Source& from,
                          TMXReadContext::LegacyTerrains& terrains) {
    enter(elem);
    TMXTile tile;
    tile.id = readInt(elem, "id");
    if (tile.id < 0) {
        m_Context.warn("tile id " + std::to_string(tile.id) + " is negative; tile ignored");
        skipChildren(elem);
        return;
    }
    tile.type = elem.Attribute("class") ? readText(elem, "class") : readText(elem, "type");
    tile.probability = readDouble(elem, "probability", 1);
    tile.imageX = readInt(elem, "x");
    tile.imageY = readInt(elem, "y");
    tile.imageWidth = readInt(elem, "width");
    tile.imageHeight = readInt(elem, "height");
    m_Context.checkTileRect(tile);
    if (const char* corners = elem.Attribute("terrain"))
        m_Context.addTerrainTile(terrains, tile.id, corners);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        const std::string& name = child->ValueStr();
        if (name == "properties") {
            readProperties(*child, tile.properties);
        } else if (name == "image") {
            enter(*child);
            readImage(*child, tile.image, from);
        } else if (name == "animation") {
            enter(*child);
            for (const TiXmlElement* frame = child->FirstChildElement(); frame != nullptr;
                 frame = frame->NextSiblingElement()) {
                enter(*frame);
                if (frame->ValueStr() == "frame")
                    tile.animation.push_back(
                        {readInt(*frame, "tileid"), std::max(readInt(*frame, "duration"), 0)});
            }
        } else if (name == "objectgroup") {
            enter(*child);
            tile.objectGroup.emplace();
            readCommonLayer(*child, *tile.objectGroup);
            readObjectGroup(*child, *tile.objectGroup, from);
        } else {
            skip(*child);
        }
    }
    m_Context.readLegacyAnimation(tile);
    TMXReadContext::storeTile(tileset, std::move(tile));
}

void XmlReading::readTileLayer(const TiXmlElement& elem, TMXLayer& layer) {
    layer.type = TMXLayerType::Tiles;
    if (!m_Context.map().infinite) m_Context.allocateLayer(layer);
    bool hasData = false;
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties") {
            readProperties(*child, layer.properties);
        } else if (child->ValueStr() == "data" && !hasData) {
            hasData = true;
            readData(*child, layer);
        } else {
            skip(*child);
        }
    }
}

// Reads a layer's data: its cells, or its chunks. Data that cannot be
// decoded leaves the layer empty and refuses the map.
void XmlReading::readData(const TiXmlElement& elem, TMXLayer& layer) {
    enter(elem);
    if (elem.FirstChildElement("chunk") != nullptr) {
        layer.gids.clear();
        layer.gids.shrink_to_fit();
        for (const TiXmlElement* chunk = elem.FirstChildElement("chunk");
             chunk != nullptr && !stopped(); chunk = chunk->NextSiblingElement("chunk"))
            readChunk(*chunk, elem, layer);
        return;
    }
    if (m_Context.map().infinite) return;
    std::string problem;
    if (!decodeCells(elem, elem, layer.gids, problem, false)) {
        std::fill(layer.gids.begin(), layer.gids.end(), 0);
        m_Context.refusePart("layer '" + layer.name + "' " + problem + "; layer refused");
        return;
    }
    m_Context.printGrid(layer.gids, layer.width);
}

// Chooses the decoding from the data's encoding and compression; the cells
// are the text or tile elements of `holder` (the data element, or a chunk of
// it). Without an encoding the cells are a list of tile elements; text
// without any tile element is read as base64, as older maps write it.
bool XmlReading::decodeCells(const TiXmlElement& data, const TiXmlElement& holder, TileCells& cells,
                             std::string& problem, bool exactLength) {
    const std::string encoding = readText(data, "encoding");
    const std::string compression = readText(data, "compression");
    const std::optional<std::string_view> found = m_Document.firstText(holder);
    const std::string_view text = found.value_or(std::string_view());
    const bool tileElements = holder.FirstChildElement("tile") != nullptr;

    if (encoding == "base64" || (encoding.empty() && !tileElements && found))
        return decodeBase64Layer(text, compression, cells, problem, exactLength);
    if (!compression.empty()) {
        problem = "uses compression '" + compression + "' without base64 encoding";
        return false;
    }
    if (encoding == "csv") return decodeCsvLayer(text, cells, problem);
    if (encoding.empty()) return decodeTileElements(holder, cells, problem);
    problem = "uses the unknown encoding '" + encoding + "'";
    return false;
}

// A chunk of an infinite layer; its data must fill it, as the editor
// requires of chunks.
void XmlReading::readChunk(const TiXmlElement& elem, const TiXmlElement& data, TMXLayer& layer) {
    TMXChunk chunk;
    chunk.x = readInt(elem, "x");
    chunk.y = readInt(elem, "y");
    chunk.width = readInt(elem, "width");
    chunk.height = readInt(elem, "height");
    const std::optional<std::string_view> text = m_Document.firstText(elem);
    size_t held = text ? text->size() : 0;
    // A tile element takes at least this many bytes of the file.
    constexpr size_t kTileElementBytes = 8;
    for (const TiXmlElement* tile = elem.FirstChildElement("tile"); tile != nullptr;
         tile = tile->NextSiblingElement("tile"))
        held += kTileElementBytes;
    if (!m_Context.allocateChunk(chunk, held, layer.name)) return;
    std::string problem;
    if (!decodeCells(data, elem, chunk.gids, problem, true)) {
        m_Context.refusePart("chunk at " + std::to_string(chunk.x) + ", " +
                             std::to_string(chunk.y) + " of layer '" + layer.name + "' " + problem +
                             "; map refused");
        return;
    }
    layer.chunks.push_back(std::move(chunk));
}

void XmlReading::readObjectGroup(const TiXmlElement& elem, TMXLayer& layer, const Source& from) {
    layer.type = TMXLayerType::Objects;
    layer.indexDrawOrder = readText(elem, "draworder") == "index";
    layer.color = readColour(elem, "color");
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties") {
            readProperties(*child, layer.properties);
        } else if (child->ValueStr() == "object") {
            if (!m_Context.countObject()) return;
            layer.objects.emplace_back();
            readObject(*child, layer.objects.back(), from);
        } else {
            skip(*child);
        }
    }
}

void XmlReading::readImageLayer(const TiXmlElement& elem, TMXLayer& layer) {
    layer.type = TMXLayerType::Image;
    // Editors before 1.0 placed image layers with x and y; the editor takes
    // them as the offset only when the layer gives no offset of its own.
    layer.x = readInt(elem, "x");
    layer.y = readInt(elem, "y");
    if (elem.Attribute("offsetx") == nullptr && elem.Attribute("offsety") == nullptr) {
        layer.offsetX = layer.x;
        layer.offsetY = layer.y;
    }
    layer.repeatX = readBool(elem, "repeatx", false);
    layer.repeatY = readBool(elem, "repeaty", false);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties") {
            readProperties(*child, layer.properties);
        } else if (child->ValueStr() == "image") {
            enter(*child);
            readImage(*child, layer.image, m_Context.mapSource());
        } else {
            skip(*child);
        }
    }
}

// An object: its template's values first, when it names one, then its own
// attributes and children over them.
void XmlReading::readObject(const TiXmlElement& elem, TMXObject& object, const Source& from) {
    enter(elem);
    if (const char* source = elem.Attribute("template")) {
        if (!m_Context.applyTemplate(source, from, object)) return;
    }
    readObjectAttributes(elem, object);
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr && !stopped();
         child = child->NextSiblingElement()) {
        if (child->ValueStr() == "properties")
            readProperties(*child, object.properties);
        else
            readObjectShape(*child, object);
    }
}

// Only the attributes the element has: the rest keep the template's values.
void XmlReading::readObjectAttributes(const TiXmlElement& elem, TMXObject& object) {
    object.id = std::max(readInt(elem, "id", object.id), 0);
    if (elem.Attribute("name")) object.name = readText(elem, "name");
    if (elem.Attribute("class"))
        object.type = readText(elem, "class");
    else if (elem.Attribute("type"))
        object.type = readText(elem, "type");
    object.x = readDouble(elem, "x", object.x);
    object.y = readDouble(elem, "y", object.y);
    object.width = readDouble(elem, "width", object.width);
    object.height = readDouble(elem, "height", object.height);
    object.rotation = readDouble(elem, "rotation", object.rotation);
    if (elem.Attribute("gid")) object.gid = readGid(elem);
    object.visible = readBool(elem, "visible", object.visible);
}

void XmlReading::readObjectShape(const TiXmlElement& elem, TMXObject& object) {
    const std::string& name = elem.ValueStr();
    enter(elem);
    if (name == "ellipse") {
        object.shape = TMXShape::Ellipse;
    } else if (name == "point") {
        object.shape = TMXShape::Point;
    } else if (name == "polygon" || name == "polyline") {
        object.shape = name == "polygon" ? TMXShape::Polygon : TMXShape::Polyline;
        object.points = parsePoints(tmxxml::readText(elem, "points"));
    } else if (name == "text") {
        object.shape = TMXShape::Text;
        readTextShape(elem, object.text);
    }
    for (const TiXmlElement* child = elem.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        skip(*child);
}

}  // namespace

namespace tmxsyntax {

bool readXmlMap(TMXReadContext& context, const std::string& path) {
    Document doc;
    std::string refusal;
    const Parse parsed = parseDocument(path, doc, refusal);
    if (parsed == Parse::Refused) {
        context.noteRefusedDocument(refusal);
        return false;
    }
    if (parsed != Parse::Parsed || doc.root() == nullptr) {
        context.noteUnreadable("cannot be read or is not well-formed XML");
        return false;
    }
    XmlReading(context, doc).readMapDocument(*doc.root());
    return !context.refused();
}

bool readXmlTileset(TMXReadContext& context, const std::string& path, TMXTileset& tileset) {
    Document doc;
    std::string refusal;
    const Parse parsed = parseDocument(path, doc, refusal);
    if (parsed == Parse::Refused) {
        context.refusePart("tileset file " + path + " is too large or nested too deeply; refused");
        return false;
    }
    if (parsed != Parse::Parsed || doc.root() == nullptr) {
        context.refuseTilesetFile(path);
        return false;
    }
    return XmlReading(context, doc)
        .readTilesetDocument(*doc.root(), TMXReadContext::Source{path, false}, tileset);
}

bool readXmlTemplate(TMXReadContext& context, const std::string& path, TemplateContent& content) {
    Document doc;
    std::string refusal;
    const Parse parsed = parseDocument(path, doc, refusal);
    const TiXmlElement* root = doc.root();
    const TiXmlElement* object = root != nullptr ? root->FirstChildElement("object") : nullptr;
    if (parsed != Parse::Parsed || root->ValueStr() != "template" || object == nullptr) {
        context.refuseTemplateFile(path);
        return false;
    }
    XmlReading(context, doc)
        .readObject(*object, content.object, TMXReadContext::Source{path, false});
    if (const TiXmlElement* tileset = root->FirstChildElement("tileset")) {
        content.tilesetSource = readText(*tileset, "source");
        content.tilesetFirstGid = readInt(*tileset, "firstgid", 1);
    }
    return !context.refused();
}

}  // namespace tmxsyntax
