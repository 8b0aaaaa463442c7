// The editor's JSON syntax: maps (.tmj), tilesets (.tsj) and templates (.tj).
#include "TMXReadContext.h"

namespace tmxsyntax {

bool readJsonMap(TMXReadContext& context, const std::string& path) {
    context.refuseMap(path + " is a JSON map, which is not read yet; map refused");
    return false;
}

bool readJsonTileset(TMXReadContext& context, const std::string& path, TMXTileset&) {
    context.refusePart("tileset file " + path + " is JSON, which is not read yet; refused");
    return false;
}

bool readJsonTemplate(TMXReadContext& context, const std::string& path, TemplateContent&) {
    context.refusePart("template " + path + " is JSON, which is not read yet; map refused");
    return false;
}

}  // namespace tmxsyntax
