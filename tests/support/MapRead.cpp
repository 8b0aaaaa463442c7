/*
 * Reads a map with TMXReader while standard output is captured, and gathers what came of it in one
 * value.
 */
#include "MapRead.h"

#include "CaptureStdout.h"
#include "TMXReader.h"

std::vector<std::string> MapRead::warnings() const {
    std::vector<std::string> found;
    // Searching back from position 0 can match only at the start of the line.
    for (const std::string& line : lines)
        if (line.rfind("Warning: ", 0) == 0) found.push_back(line);
    return found;
}

MapRead readMap(const std::string& path, bool logging) {
    MapRead r;
    TMXReader reader;
    reader.setLogging(logging);
    CaptureStdout out;
    r.ok = reader.read(path, r.map);
    r.lines = splitLines(out.stop());
    r.problem = reader.problem();
    return r;
}
