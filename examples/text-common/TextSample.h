#ifndef QUIMBARA_EXAMPLES_TEXTSAMPLE_H
#define QUIMBARA_EXAMPLES_TEXTSAMPLE_H

#include <cstdlib>
#include <cstring>

#include "text/TextLayout.h"

// What the three text examples draw, each with its own face: a title, a
// kerned line, a paragraph wrapped and centred in a box, and how many
// frames to run (--frames N; until the window closes without it).
namespace textsample {

constexpr int kWidth = 480, kHeight = 270;
constexpr const char* kTitle = "TrueType on every face";
constexpr const char* kKerned = "AVATAR Wavy To\xE2\x80\x94kerned, fractional advances";
constexpr const char* kParagraph =
    "A paragraph wrapped at the box's width,\ncentred line by line and in the box.";
constexpr float kBoxX = 40, kBoxY = 120, kBoxWidth = 400, kBoxHeight = 120;

inline quimbara::TextOptions boxOptions() {
    quimbara::TextOptions options;
    options.wrap = true;
    options.width = kBoxWidth;
    options.height = kBoxHeight;
    options.hAlign = quimbara::TextHAlign::Center;
    options.vAlign = quimbara::TextVAlign::Center;
    return options;
}

// -1 (run until closed) unless "--frames N" is given.
inline int frames(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            return std::atoi(argv[i + 1]);
    return -1;
}

}  // namespace textsample

#endif
