/*
 * Reads one map file twice through fresh readers, first with the layer data set aside and then
 * with the whole document parsed, and aborts on the first kind of difference. The two public
 * checks differ only in the switch they pass on, one for XML and one for JSON. The switch and the
 * log sink are process-wide settings, so each read puts them back before the next.
 */
#include "ReadBothWays.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "JsonLayerArrays.h"
#include "Log.h"
#include "ModelCompare.h"
#include "TMXReader.h"
#include "TMXXml.h"

namespace fuzzsupport {
namespace {

struct Read {
    bool ok = false;
    std::string problem;
    std::vector<std::string> lines;
    TMXMap map;
};

// Reads the map with the reader's shortcut turned on or off by `setAside`,
// and on again after.
Read readWith(const std::string& path, void (*setAside)(bool), bool aside) {
    Read read;
    setAside(aside);
    quimbara::setLogSink(
        [&read](quimbara::LogLevel, const std::string& line) { read.lines.push_back(line); });
    TMXReader reader;
    read.ok = reader.read(path, read.map);
    read.problem = reader.problem();
    // The sink holds a reference to the local read, so it must be removed before the function
    // returns.
    quimbara::setLogSink({});
    setAside(true);
    return read;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "layer data aside and whole documents read differently: %s\n",
                 what.c_str());
    std::abort();
}

void checkBothWays(const std::string& path, void (*setAside)(bool)) {
    const Read aside = readWith(path, setAside, true);
    const Read whole = readWith(path, setAside, false);
    // Each check relies on the ones before it having passed, since fail does not return. The
    // models are compared even when both reads were refused.
    if (aside.ok != whole.ok) fail("one read failed");
    if (aside.problem != whole.problem) fail(aside.problem + " vs " + whole.problem);
    if (aside.lines != whole.lines) fail("the lines written");
    const std::vector<std::string> differences = modelcompare::differences(whole.map, aside.map);
    if (!differences.empty()) fail(modelcompare::describe(differences));
}

}  // namespace

void checkTextsAsideReadAsWhole(const std::string& path) {
    checkBothWays(path, tmxxml::setLayerTextsAside);
}

void checkArraysAsideReadAsWhole(const std::string& path) {
    checkBothWays(path, tmxjson::setDataArraysAside);
}

}  // namespace fuzzsupport
