#ifndef CMULTIIMAGE_H
#define CMULTIIMAGE_H

#include <vector>

#include "CImage.h"
#include "TexRect.h"

/// A frame sheet: one image cut into a grid of equal frames, numbered from 0
/// row by row from the grid's top-left cell. The texture rectangles of all
/// frames are computed once at load. After a load, width and height are one
/// frame's and the pivot is the frame's centre. The object owns its frame
/// list; the texture stays with the TextureManager.
class CMultiImage : public CImage {
public:
    CMultiImage();
    ~CMultiImage() override;

    /// Loads the sheet and cuts `total` frames of w x h pixels from a grid of
    /// `column` x `row` cells whose first cell starts at (xIni, yIni), with
    /// hSpace / vSpace pixels between neighbours. False when the image cannot
    /// be loaded or the geometry is refused (negative spacing or margin,
    /// spacing beyond the sheet, no columns, rows or frames, frames of no
    /// area, or more than 4194304 frames, which says so in a "Warning: "
    /// line); the earlier frames then stay. A count beyond the grid is capped
    /// to the grid. A successful load replaces the frame list and clears the
    /// mirror flag.
    bool loadMultiImage(const char* nomeArq, int w, int h, int hSpace, int vSpace, int xIni,
                        int yIni, int column, int row, int total);

    /// Draws one frame at the position; an index outside the list draws nothing.
    virtual void drawFrame(int frame);

    /// Flips frames left to right about the pivot from the next drawFrame on.
    void setMirror(bool mirror) { this->mirror = mirror; }
    /// Non-zero when frames are drawn flipped left to right.
    int isMirror() const { return mirror; }

    /// Number of frame rectangles actually held.
    int getFrameCount() const { return static_cast<int>(uvs.size()); }
    /// One frame's texture rectangle; null for an index outside the list.
    const TexRect* getFrameRect(int frame) const {
        return frame >= 0 && frame < static_cast<int>(uvs.size()) ? &uvs[frame] : nullptr;
    }

protected:
    /// Frames drawn flipped left to right.
    bool mirror;
    /// The number of frames the last load asked for, capped to the grid.
    int totalFrames;
    /// Each frame's texture rectangle, computed once at load.
    std::vector<TexRect> uvs;
};

#endif
