#include "CSprite.h"

CSprite::CSprite()
    : xspeed(0),
      yspeed(0),
      updateCount(0),
      firstFrame(0),
      lastFrame(0),
      curframe(0),
      curFrameD(0),
      framecount(0),
      framedelay(0) {}

CSprite::~CSprite() {}

bool CSprite::loadSprite(const char* nomeArq, int w, int h, int hSpace, int vSpace, int xIni,
                         int yIni, int column, int row, int total) {
    if (!loadMultiImage(nomeArq, w, h, hSpace, vSpace, xIni, yIni, column, row, total))
        return false;
    xspeed = 0;
    yspeed = 0;
    curframe = 0;
    curFrameD = 0;
    firstFrame = 0;
    // totalFrames, not total: the sheet caps a count beyond its grid.
    lastFrame = totalFrames - 1;
    return true;
}

void CSprite::setCurrentFrame(int c) {
    curframe = (c >= 0 && c < totalFrames) ? c : 0;
    curFrameD = curframe;
}

bool CSprite::setFrameRange(int first, int last) {
    if (first > last || first < 0 || last >= totalFrames) return false;
    firstFrame = first;
    lastFrame = last;
    return true;
}

void CSprite::frameForward() {
    curframe++;
    if (curframe > lastFrame) curframe = firstFrame;
}

void CSprite::frameBack() {
    curframe--;
    if (curframe < firstFrame) curframe = lastFrame;
}

void CSprite::setAnimRate(int fdelay) {
    framedelay = fdelay < 0 ? 0 : fdelay;
    framecount = 0;
}

void CSprite::update(double updateInterval) {
    x = static_cast<float>(x + xspeed / 1000 * updateInterval);
    y = static_cast<float>(y + yspeed / 1000 * updateInterval);
    curFrameD += framedelay / 1000.0 * updateInterval;

    // Past the last frame the animation restarts exactly at the first one,
    // dropping the overshoot. The test is made on the double so that a huge
    // interval never converts an out-of-range value to int; a negative
    // position (only reachable with a negative interval) restarts as well.
    if (!(curFrameD < lastFrame + 1.0) || curFrameD < 0) {
        curFrameD = firstFrame;
        curframe = firstFrame;
    } else {
        curframe = static_cast<int>(curFrameD);
    }
}

void CSprite::draw() { drawFrame(curframe); }

bool CSprite::bboxCollision(const CSprite* other) const {
    const float right = x + width, bottom = y + height;
    const float otherRight = other->x + other->width, otherBottom = other->y + other->height;
    if (other->x > right) return false;
    if (x > otherRight) return false;
    if (other->y > bottom) return false;
    if (y > otherBottom) return false;
    return true;
}
