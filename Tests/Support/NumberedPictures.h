#pragma once

#include "Support/X11TestWindow.h"

#include <xcb/xcb.h>

namespace vi::test {

// A window at the screen's top-left corner that shows numbered pictures, for telling which pictures
// a recording kept: each picture paints a band across the window in a new colour and its number as
// a FrameBarcode, is put on the screen in one request on a connection of its own, and counts as
// shown once the X server has carried it out. Only the band and the code change, so drawing stays cheap beside the
// recorder even on two cores. Numbers start at 0 and go up by one a picture.
class NumberedPictures {
public:
    NumberedPictures(int width, int height);
    ~NumberedPictures();
    NumberedPictures(const NumberedPictures&) = delete;
    NumberedPictures& operator=(const NumberedPictures&) = delete;

    // Shows the next picture and returns the host time (seconds) at which it was on the screen.
    double showNext();
    // How many pictures were shown.
    int shown() const { return shown_; }

private:
    int width_;
    int height_;
    X11TestWindow canvas_;
    xcb_connection_t* connection_ = nullptr;
    int changedHeight_ = 0;         // the rows a picture changes: the code and the band
    xcb_pixmap_t picture_ = 0;      // where the next picture is drawn
    xcb_gcontext_t gc_ = 0;
    int shown_ = 0;
};

} // namespace vi::test
