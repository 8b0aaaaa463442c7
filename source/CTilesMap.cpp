#include "CTilesMap.h"
#include "Log.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>

#include "SizeLimits.h"

CTilesMap::CTilesMap() : widthTileMap(0), heightTileMap(0) {}

CTilesMap::~CTilesMap() {}

namespace {

// ---- Reading the file in one piece ----------------------------------------

struct FileBytes {
    std::unique_ptr<char[]> data;
    size_t size = 0;
};

enum class ReadResult { OK, CANNOT_OPEN, CANNOT_READ };

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Reads a stream of unknown size, doubling the buffer as it fills.
bool readInChunks(std::FILE* f, FileBytes& out) {
    size_t capacity = size_t(64) * 1024;
    std::unique_ptr<char[]> data(new (std::nothrow) char[capacity]);
    size_t size = 0;
    while (data) {
        size += std::fread(data.get() + size, 1, capacity - size, f);
        if (size < capacity) break;
        std::unique_ptr<char[]> bigger(new (std::nothrow) char[capacity * 2]);
        if (bigger) std::memcpy(bigger.get(), data.get(), size);
        data = std::move(bigger);
        capacity *= 2;
    }
    if (!data || std::ferror(f)) return false;
    out.data = std::move(data);
    out.size = size;
    return true;
}

// The buffer is allocated uninitialised and filled by one read, so each page
// is touched once. Only a regular file has a size to trust; anything else (a
// pipe, a directory) is read in chunks, where a directory fails.
ReadResult readWholeFile(const char* path, FileBytes& out) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path, "rb"));
    if (!f) return ReadResult::CANNOT_OPEN;
    std::error_code error;
    const uintmax_t size =
        std::filesystem::is_regular_file(path, error) ? std::filesystem::file_size(path, error) : 0;
    if (error || size == 0)
        return readInChunks(f.get(), out) ? ReadResult::OK : ReadResult::CANNOT_READ;

    std::unique_ptr<char[]> data(new (std::nothrow) char[size]);
    if (!data) return ReadResult::CANNOT_READ;
    const size_t got = std::fread(data.get(), 1, size, f.get());
    if (std::ferror(f.get())) return ReadResult::CANNOT_READ;
    out.data = std::move(data);
    out.size = got;
    return ReadResult::OK;
}

// ---- Tokens ----------------------------------------------------------------

// Blank, tab, line feed, vertical tab, form feed, carriage return.
inline bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

enum class Fault { NONE, ENDS_EARLY, NOT_A_NUMBER, OUT_OF_RANGE, TOO_BIG, NO_MEMORY };

// Walks the white-space separated tokens of a map file held in memory.
class MapTokens {
public:
    MapTokens(const char* begin, const char* end) : p(begin), end(end) {}

    // Passes over one label word, whatever its length.
    Fault skipWord() {
        skipSpace();
        if (p == end) return Fault::ENDS_EARLY;
        while (p != end && !isSpace(*p)) ++p;
        return Fault::NONE;
    }

    // Reads a token that is wholly a decimal integer with an optional sign
    // and fits an int.
    Fault readInt(int& value) {
        skipSpace();
        if (p == end) return Fault::ENDS_EARLY;
        const bool negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        const char* digits = p;
        // Saturates just past the int range, so that long runs of digits
        // cannot wrap around into range.
        const uint64_t limit = static_cast<uint64_t>(INT_MAX) + 2;
        uint64_t magnitude = 0;
        while (p != end && static_cast<unsigned char>(*p - '0') < 10) {
            magnitude = std::min(limit, magnitude * 10 + static_cast<unsigned char>(*p - '0'));
            ++p;
        }
        if (p == digits || (p != end && !isSpace(*p))) return Fault::NOT_A_NUMBER;
        const uint64_t largest = negative ? static_cast<uint64_t>(INT_MAX) + 1 : INT_MAX;
        if (magnitude > largest) return Fault::OUT_OF_RANGE;
        value = negative ? static_cast<int>(-static_cast<int64_t>(magnitude))
                         : static_cast<int>(magnitude);
        return Fault::NONE;
    }

    // Upper bound of the cells the rest of the file can hold: each needs a
    // digit and, but for the last, a separator.
    size_t cellsLeftAtMost() const { return (static_cast<size_t>(end - p) + 1) / 2; }

private:
    void skipSpace() {
        while (p != end && isSpace(*p)) ++p;
    }

    const char* p;
    const char* end;
};

// ---- The map's grammar -----------------------------------------------------

struct ParsedMap {
    int width = 0;
    int height = 0;
    std::vector<int> cells;
};

Fault readSize(MapTokens& tokens, int& size) {
    const Fault fault = tokens.skipWord();
    return fault != Fault::NONE ? fault : tokens.readInt(size);
}

// Reads the cells as the file supplies them; the reservation is capped by
// what the rest of the file can hold, so absurd sizes cost nothing.
Fault readCells(MapTokens& tokens, int64_t count, std::vector<int>& cells) {
    cells.reserve(static_cast<size_t>(std::min<int64_t>(count, tokens.cellsLeftAtMost())));
    for (int64_t i = 0; i < count; ++i) {
        int value = 0;
        const Fault fault = tokens.readInt(value);
        if (fault != Fault::NONE) return fault;
        // Frame numbers count from 0, the file's tiles from 1.
        if (value == INT_MIN) return Fault::OUT_OF_RANGE;
        cells.push_back(value - 1);
    }
    return Fault::NONE;
}

Fault parseMap(const char* begin, const char* end, ParsedMap& map) {
    MapTokens tokens(begin, end);
    Fault fault = readSize(tokens, map.width);
    if (fault == Fault::NONE) fault = readSize(tokens, map.height);
    if (fault != Fault::NONE) return fault;

    // A width or height of 0 or less holds no cells, but the other side
    // still sets how many empty rows printMap writes: each side is held to
    // the TMX loader's limit. Cells are indexed with int, so a map has at
    // most INT_MAX of them.
    if (map.width > quimbara::kMaxMapSide || map.height > quimbara::kMaxMapSide)
        return Fault::TOO_BIG;
    const int64_t count =
        map.width > 0 && map.height > 0 ? static_cast<int64_t>(map.width) * map.height : 0;
    if (count > INT_MAX) return Fault::TOO_BIG;
    try {
        return readCells(tokens, count, map.cells);
    } catch (const std::bad_alloc&) {
        return Fault::NO_MEMORY;
    }
}

const char* faultText(Fault fault) {
    switch (fault) {
        case Fault::ENDS_EARLY: return "o arquivo acaba antes do fim do mapa";
        case Fault::NOT_A_NUMBER: return "esperava um numero inteiro";
        case Fault::OUT_OF_RANGE: return "numero fora do intervalo";
        case Fault::TOO_BIG: return "mapa grande demais";
        case Fault::NO_MEMORY: return "memoria insuficiente";
        case Fault::NONE: break;
    }
    return "";
}

// The line that says why a map was refused.
std::string faultLine(const char* nomeArq, const char* why) {
    return "Erro no mapa " + std::string(nomeArq) + ": " + why;
}

// Appends value right-aligned in a field of 4 characters; wider values take
// the room they need.
void appendField(std::string& line, int value) {
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const size_t length = static_cast<size_t>(r.ptr - digits);
    if (length < 4) line.append(4 - length, ' ');
    line.append(digits, length);
}

}  // namespace

bool CTilesMap::loadMap(const char* nomeArq) {
    problema.clear();
    if (nomeArq == nullptr) {
        problema = "Erro no mapa: nenhum arquivo indicado";
        return false;
    }
    FileBytes file;
    switch (readWholeFile(nomeArq, file)) {
        case ReadResult::CANNOT_OPEN:
            // Returning false says it; the reason is kept, not printed.
            problema = faultLine(nomeArq, "nao foi possivel abrir o arquivo");
            return false;
        case ReadResult::CANNOT_READ:
            return refuse(faultLine(nomeArq, "nao foi possivel ler o arquivo"));
        case ReadResult::OK: break;
    }

    // Parsed aside and swapped in only when whole, so that a faulty file
    // leaves the current map as it was.
    ParsedMap parsed;
    const Fault fault = parseMap(file.data.get(), file.data.get() + file.size, parsed);
    if (fault != Fault::NONE) return refuse(faultLine(nomeArq, faultText(fault)));
    widthTileMap = parsed.width;
    heightTileMap = parsed.height;
    map.swap(parsed.cells);
    return true;
}

bool CTilesMap::refuse(const std::string& line) {
    problema = line;
    quimbara::log(quimbara::LogLevel::Error, line);
    return false;
}

bool CTilesMap::loadTileMap(const char* nomeArq, int w, int h, int hSpace, int vSpace, int xIni,
                            int yIni, int column, int row, int total) {
    return loadMultiImage(nomeArq, w, h, hSpace, vSpace, xIni, yIni, column, row, total);
}

void CTilesMap::draw() {
    // Without cells (a width or height of 0 or less) there is nothing to
    // walk, however many rows the file announced.
    if (map.empty()) return;
    const int64_t cellWidth = getWidth();
    const int64_t cellHeight = getHeight();
    size_t cont = 0;
    for (int lin = 0; lin < heightTileMap; ++lin) {
        for (int col = 0; col < widthTileMap; ++col, ++cont) {
            setX(static_cast<float>(col * cellWidth));
            setY(static_cast<float>(lin * cellHeight));
            // Values that name no frame (such as the -1 of a 0 in the file)
            // are empty cells: drawFrame draws nothing for them.
            drawFrame(map[cont]);
        }
    }
}

void CTilesMap::printMap() const {
    using quimbara::LogLevel;
    if (!quimbara::logs(LogLevel::Debug)) return;
    quimbara::log(LogLevel::Debug, "PrintMap...");
    quimbara::log(LogLevel::Debug, "Print Map");
    // Each row is formatted into one buffer and written at once.
    std::string line;
    size_t cont = 0;
    for (int lin = 0; lin < heightTileMap; ++lin) {
        line.assign("Linha ");
        line.append(std::to_string(lin));
        line.append(": ");
        for (int col = 0; col < widthTileMap; ++col) appendField(line, map[cont++]);
        quimbara::log(LogLevel::Debug, line);
    }
    quimbara::log(LogLevel::Debug, "Print Map: END;");
}

int CTilesMap::getTileNumber(int lin, int col) const {
    if (lin < 0 || col < 0 || lin >= heightTileMap || col >= widthTileMap) return -1;
    const size_t index = static_cast<size_t>(lin) * static_cast<size_t>(widthTileMap) + col;
    return index < map.size() ? map[index] : -1;
}
