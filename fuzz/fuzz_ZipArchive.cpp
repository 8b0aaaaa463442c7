// Reads arbitrary bytes as the map viewer's zip archive and checks what
// every read must satisfy: a refusal keeps no file and says why; an
// accepted archive holds only relative names with no "." or ".." part,
// within the size limits, and reading its bytes again gives the same files.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZipArchive.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_ZipArchive: %s\n", what);
    std::abort();
}

// Whether a member's name stays inside the folder it is unpacked into.
bool staysInside(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    quimbara::ZipArchive archive;
    if (!archive.read(bytes)) {
        if (!archive.files().empty()) fail("a refused archive keeps files");
        if (archive.problem().empty()) fail("a refused archive says nothing");
        return 0;
    }
    if (!archive.problem().empty()) fail("an accepted archive has a problem");
    uint64_t total = 0;
    for (const quimbara::ZipFile& file : archive.files()) {
        if (!staysInside(file.name)) fail("a member's name leaves its folder");
        if (file.bytes.size() > quimbara::ZipArchive::kLargestFile) fail("a member too large");
        total += file.bytes.size();
    }
    if (total > quimbara::ZipArchive::kLargestTotal) fail("members too large together");
    quimbara::ZipArchive again;
    if (!again.read(bytes) || again.files().size() != archive.files().size())
        fail("a second read differs");
    for (size_t i = 0; i < archive.files().size(); ++i)
        if (again.files()[i].name != archive.files()[i].name ||
            again.files()[i].bytes != archive.files()[i].bytes)
            fail("a second read gives other files");
    return 0;
}
