#ifndef CSPRITE_H
#define CSPRITE_H

#include "CMultiImage.h"

/// An animated, moving frame sheet. The current frame steps through a range
/// either one step per call (frameForward / frameBack) or driven by elapsed
/// time at a rate in frames per second (update); speeds are in pixels per
/// second. Call setAnimRate before the first update.
class CSprite : public CMultiImage {
public:
    CSprite();
    ~CSprite() override;

    /// loadMultiImage, then resets speeds, the current frame and the range
    /// (all frames). False, changing nothing of the sprite, if the load fails.
    bool loadSprite(const char* nomeArq, int w, int h, int hSpace, int vSpace, int xIni, int yIni,
                    int column, int row, int total);

    /// Speed in pixels per second along x and y, applied by update().
    ///@{
    void setXspeed(double xspeed) { this->xspeed = xspeed; }
    void setYspeed(double yspeed) { this->yspeed = yspeed; }
    double getXspeed() const { return xspeed; }
    double getYspeed() const { return yspeed; }
    ///@}

    /// Jumps to frame c; an index outside the sheet gives frame 0.
    void setCurrentFrame(int c);
    /// The frame drawn now, and the number of frames of the sheet.
    ///@{
    int getCurrentFrame() const { return curframe; }
    int getTotalFrames() const { return totalFrames; }
    ///@}

    /// Restricts the animation to first..last; false (range unchanged) when
    /// first > last, first < 0 or last is not a frame of the sheet.
    bool setFrameRange(int first, int last);

    /// One step within the range, wrapping at its ends.
    ///@{
    void frameForward();
    void frameBack();
    ///@}

    /// Animation rate in frames per second; negative rates give 0.
    void setAnimRate(int fdelay);

    /// Advances position and animation by updateInterval milliseconds; past
    /// the last frame of the range the animation restarts at its first.
    void update(double updateInterval);

    /// Draws the current frame.
    void draw() override;

    /// True when the two frame-sized boxes overlap or touch.
    bool bboxCollision(const CSprite* other) const;

private:
    double xspeed;
    double yspeed;
    [[maybe_unused]] int updateCount;  // kept for layout; nothing reads it
    int firstFrame;
    int lastFrame;
    int curframe;
    double curFrameD;
    int framecount;
    int framedelay;
};

#endif
