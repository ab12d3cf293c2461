#pragma once

#include "Platform/Capture/Geometry.h"

#include <optional>

namespace vi {

// What the recording session asks of the interface: hiding and showing the main windows, the two
// floating panels and the discard question. The application's views implement it; the session
// itself knows no widgets. Every call is made on the GUI thread.
class SessionWindows {
public:
    virtual ~SessionWindows() = default;

    // Hides the visible main windows (to be shown again by showMainWindows()).
    virtual void hideMainWindows() = 0;
    // Shows the main windows that were hidden, else all of them (opening one when none is left), and
    // returns how many were shown and how many of those are now visible.
    struct Shown {
        int shown = 0;
        int visible = 0;
    };
    virtual Shown showMainWindows() = 0;

    // The panels go on the screen that holds the centre of `target` (root-window pixels), else on the
    // primary screen.
    virtual void showCountdown(const std::optional<capture::PixelRect>& target) = 0;
    virtual void closeCountdown() = 0;
    virtual void showRecordingPanel(const std::optional<capture::PixelRect>& target) = 0;
    virtual void closeRecordingPanel() = 0;

    // Asks whether to throw the recording away ("Discard") or go on ("Keep Recording"); recording
    // goes on while the question is open. `elapsed` is the length so far, in seconds.
    virtual bool confirmDiscard(double elapsed) = 0;
};

} // namespace vi
