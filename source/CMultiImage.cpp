#include "CMultiImage.h"

#include <algorithm>
#include <cstdint>

#include "Log.h"
#include "SizeLimits.h"

CMultiImage::CMultiImage() : mirror(false), totalFrames(0) {}

CMultiImage::~CMultiImage() {}

namespace {

// More frame rectangles than any sheet needs: a larger count comes from
// hostile sizes and would exhaust memory.
using quimbara::kMaxFrames;

// The geometry tests, in the order the loader applies them; the grid may
// reach past the sheet. A frame of no area would draw nothing at all.
bool geometryAccepted(int sheetWidth, int sheetHeight, int hSpace, int vSpace, int xIni, int yIni,
                      int column, int row, int w, int h) {
    return hSpace >= 0 && vSpace >= 0 && sheetWidth >= hSpace && sheetHeight >= vSpace &&
           xIni >= 0 && yIni >= 0 && column > 0 && row > 0 && w > 0 && h > 0;
}

}  // namespace

bool CMultiImage::loadMultiImage(const char* nomeArq, int w, int h, int hSpace, int vSpace,
                                 int xIni, int yIni, int column, int row, int total) {
    if (!loadImage(nomeArq)) return false;
    // Refused geometry is the caller's own arguments: false says it, and
    // nothing is printed.
    if (!geometryAccepted(width, height, hSpace, vSpace, xIni, yIni, column, row, w, h))
        return false;
    // A count beyond the grid is capped to the grid, so that every frame
    // number below totalFrames has a rectangle.
    const int64_t frames = std::min<int64_t>(total, static_cast<int64_t>(column) * row);
    if (frames > kMaxFrames) {
        quimbara::log(quimbara::LogLevel::Warning,
                      "Warning: " + std::string(nomeArq) + " would be cut into " +
                          std::to_string(frames) + " frames, more than " +
                          std::to_string(kMaxFrames) + "; not cut");
        return false;
    }
    totalFrames = total;
    if (totalFrames <= 0) return false;
    totalFrames = static_cast<int>(frames);

    // The rectangles are fractions of the sheet's size, so they are computed
    // before width and height are overwritten with the frame's. A new load
    // replaces the frames of the previous sheet.
    uvs.clear();
    uvs.reserve(totalFrames);
    const double sheetW = width, sheetH = height;
    for (int k = 0; k < totalFrames; ++k) {
        const double X = xIni + static_cast<double>(k % column) * (static_cast<double>(w) + hSpace);
        const double Y = yIni + static_cast<double>(k / column) * (static_cast<double>(h) + vSpace);
        uvs.push_back(TexRect{static_cast<float>(X / sheetW), static_cast<float>(Y / sheetH),
                              static_cast<float>((X + w) / sheetW),
                              static_cast<float>((Y + h) / sheetH)});
    }

    width = w;
    height = h;
    xOffset = static_cast<float>(w / 2);
    yOffset = static_cast<float>(h / 2);
    quimbara::log(quimbara::LogLevel::Info,
                  "CMultiImage::load: total frames = " + std::to_string(totalFrames));
    mirror = false;
    return true;
}

void CMultiImage::drawFrame(int frame) {
    if (frame < 0 || frame >= static_cast<int>(uvs.size())) return;
    const TexRect& r = uvs[frame];
    // Mirroring negates the x scale, which flips the frame about its pivot.
    drawQuad(r.u1 + xTexOffset, r.v1 + yTexOffset, r.u2 + xTexOffset, r.v2 + yTexOffset,
             mirror ? -scale : scale);
}
