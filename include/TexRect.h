#ifndef TEXRECT_H
#define TEXRECT_H

/// Texture rectangle of one frame of a sheet, as fractions of the sheet's
/// width (u) and height (v). v grows downward: v = 0 is the sheet's top row.
/// Values are not bounded to 0..1: a grid reaching past the sheet gives more.
struct TexRect {
    float u1;  ///< left edge
    float v1;  ///< top edge
    float u2;  ///< right edge
    float v2;  ///< bottom edge
};

#endif
