#include "ReadBothWays.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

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

Read readWithTextsAside(const std::string& path, bool aside) {
    Read read;
    tmxxml::setLayerTextsAside(aside);
    quimbara::setLogSink(
        [&read](quimbara::LogLevel, const std::string& line) { read.lines.push_back(line); });
    TMXReader reader;
    read.ok = reader.read(path, read.map);
    read.problem = reader.problem();
    quimbara::setLogSink({});
    tmxxml::setLayerTextsAside(true);
    return read;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "texts aside and whole documents read differently: %s\n", what.c_str());
    std::abort();
}

}  // namespace

void checkTextsAsideReadAsWhole(const std::string& path) {
    const Read aside = readWithTextsAside(path, true);
    const Read whole = readWithTextsAside(path, false);
    if (aside.ok != whole.ok) fail("one read failed");
    if (aside.problem != whole.problem) fail(aside.problem + " vs " + whole.problem);
    if (aside.lines != whole.lines) fail("the lines written");
    const std::vector<std::string> differences = modelcompare::differences(whole.map, aside.map);
    if (!differences.empty()) fail(modelcompare::describe(differences));
}

}  // namespace fuzzsupport
