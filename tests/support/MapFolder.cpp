/*
 * Writes small maps, tilesets and images for tests into a folder that lasts as long as its object.
 * The text builders nest: tilesetBody() serves the embedded and the file form, and either
 * embeddedTileset() or tilesetReference() gives the element that twoCellMap() takes.
 */
#include "MapFolder.h"

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "TempFile.h"

namespace fs = std::filesystem;

namespace mapfolder {

TempFolder::TempFolder() : m_Path(uniqueTempPath("-folder")) { fs::create_directories(m_Path); }

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(m_Path, error);
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const {
    // `name` must be relative, since joining an absolute path would replace the folder.
    const fs::path path = fs::path(m_Path) / name;
    fs::create_directories(path.parent_path());
    // The unnamed stream closes at the end of the statement, so the bytes are written out before
    // the path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

WorkingDirectory::WorkingDirectory(const std::string& folder) {
    std::error_code error;
    m_Before = fs::current_path(error).string();
    // Without a known folder to go back to, the move is not tried and entered() stays false.
    if (error) return;
    fs::current_path(folder, error);
    m_Entered = !error;
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code error;
    if (m_Entered) fs::current_path(m_Before, error);
}

namespace {

void putLittle(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

// Rows go bottom first, each padded to four bytes, pixels as B, G, R.
std::string solidBmp(int width, int height, uint32_t rgb) {
    // Rounds up to a multiple of four: a width of 2 needs 6 bytes and takes 8, a width of 4 needs
    // 12 and stays 12.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = rowBytes * uint32_t(height);
    constexpr uint32_t kHeaderBytes = 14 + 40;
    std::string bmp = "BM";
    putLittle(bmp, kHeaderBytes + pixelBytes, 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, kHeaderBytes, 4);
    putLittle(bmp, 40, 4);
    putLittle(bmp, uint32_t(width), 4);
    putLittle(bmp, uint32_t(height), 4);
    putLittle(bmp, 1, 2);   // planes
    putLittle(bmp, 24, 2);  // bits a pixel
    putLittle(bmp, 0, 4);   // no compression
    putLittle(bmp, pixelBytes, 4);
    putLittle(bmp, 2835, 4);  // 72 dots an inch, both ways
    putLittle(bmp, 2835, 4);
    putLittle(bmp, 0, 4);
    putLittle(bmp, 0, 4);
    std::string row;
    // Least significant byte first turns 0xRRGGBB into B, G, R.
    for (int x = 0; x < width; ++x) putLittle(row, rgb, 3);
    row.resize(rowBytes, '\0');
    for (int y = 0; y < height; ++y) bmp += row;
    return bmp;
}

void markChanged(const std::string& path) {
    // Adds to the file's own time, not to the present, so repeated calls keep moving it on. A
    // missing file makes this throw.
    const fs::file_time_type time = fs::last_write_time(path);
    fs::last_write_time(path, time + std::chrono::seconds(3));
}

namespace {

// Continues an opening tag that the caller has begun and closes the element, so each caller puts
// its own attributes in front.
std::string tilesetBody(const std::string& image) {
    const std::string side = std::to_string(kTile);
    return "name=\"t\" tilewidth=\"" + side + "\" tileheight=\"" + side +
           "\" tilecount=\"1\" columns=\"1\"><image source=\"" + image + "\" width=\"" + side +
           "\" height=\"" + side + "\"/></tileset>";
}

}  // namespace

std::string embeddedTileset(const std::string& image) {
    return "<tileset firstgid=\"1\" " + tilesetBody(image);
}

std::string tilesetFile(const std::string& image) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.10\" " +
           tilesetBody(image) + "\n";
}

std::string tilesetReference(const std::string& file) {
    // The first gid must be 1 here and in embeddedTileset(), because twoCellMap() writes gid 1 in
    // both cells.
    return "<tileset firstgid=\"1\" source=\"" + file + "\"/>";
}

std::string twoCellMap(const std::string& tilesetElement, const std::string& version) {
    const std::string side = std::to_string(kTile);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" "
           "width=\"2\" height=\"1\" tilewidth=\"" +
           side + "\" tileheight=\"" + side +
           "\">\n <properties><property name=\"version\" value=\"" + version +
           "\"/></properties>\n " + tilesetElement +
           "\n <layer name=\"ground\" width=\"2\" height=\"1\"><data "
           "encoding=\"csv\">1,1</data></layer>\n</map>\n";
}

}  // namespace mapfolder
