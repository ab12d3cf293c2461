#pragma once

#include <QColor>
#include <QString>

#include <vector>

namespace vi::sample {

// What the sample recording shows: four terminal panes of coding agents at work on one bug. A user
// types a prompt, the agents think (long waits with a busy line), a test run fails, a fix lands and
// the tests pass. Everything is a pure function of the time, so every run makes the same frames.
struct Line {
    QString text;
    QColor color;
};

struct Pane {
    QString title;
    std::vector<Line> lines; // oldest first; the newest is at the bottom
    bool busy = false;       // a "working" line with a turning wheel follows the lines
    bool cursor = false;     // the typing cursor ends the last line
};

inline constexpr double duration = 90;
inline constexpr int paneCount = 4;

// The four panes at `seconds` from the start.
std::vector<Pane> panesAt(double seconds);

// When the script's user presses a key: each character of the prompt, then Enter (seconds).
std::vector<double> keyPresses();

// A line that appears after the start, and how it reads: what a recording's sound and pointer
// follow.
struct Appearance {
    enum class Tone { plain, failure, success };
    double at = 0;
    int pane = 0;
    Tone tone = Tone::plain;
};
// In time order.
std::vector<Appearance> appearances();

} // namespace vi::sample
