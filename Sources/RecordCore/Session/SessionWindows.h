#pragma once

#include "Platform/Capture/Geometry.h"

#include <optional>
#include <string>

namespace vi {

// What the recording session asks of the interface: hiding and showing the main windows, the two
// floating panels, the discard question and the question before
// edits that cannot be saved are left behind. The application's views implement it; the session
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

    // Asks whether to leave the editor although its edits cannot be saved ("Leave and Lose Them")
    // or go on editing ("Keep Editing"). `problem` is what the editor shows: "Your edits can't be
    // saved: " and why.
    virtual bool confirmLeavingEditor(const std::string& problem) = 0;
};

} // namespace vi
