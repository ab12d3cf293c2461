/*
 * Builds the sample recording's timeline as a pure function of time. A fixed table of events says
 * which line appears in which pane and when, and a table of busy stretches marks panes as working.
 * A prompt is revealed one character at a time at a fixed rate. panesAt rebuilds all four panes
 * from scratch for any second, keyPresses derives key times from the same typing constants, and
 * appearances lists the later events in time order. All three read the same constant tables, so
 * moving an event or changing the prompt moves picture, key sounds and appearances together.
 */
#include "SampleScript.h"

#include <algorithm>
#include <cmath>

namespace vi::sample {

namespace {

const QColor plain(0xC9, 0xD1, 0xD9);
const QColor quiet(0x6E, 0x76, 0x81);
const QColor prompt(0xF3, 0xF4, 0xF6);
const QColor accent(0x81, 0x8C, 0xF8);
const QColor failed(0xFF, 0x6B, 0x78);
const QColor passed(0x4A, 0xDE, 0x80);

// One line that appears at `at` seconds in pane `pane`.
struct Event {
    int pane;
    double at;
    const char* text;
    // Must point at one of the named colors above: appearances picks a line's tone by comparing
    // this pointer with the addresses of failed and passed, not by color value.
    const QColor* color;
};

// The prompt the user types into the first pane, and when.
constexpr double typingStart = 2.0;
constexpr double typingRate = 9.0; // characters a second
// At 9 characters a second these 35 characters end at about 2 + 35/9 ≈ 5.89 s, so Enter comes at
// about 6.29 s.
const QString typed = QStringLiteral("fix the date parser: leap days fail");
// Enter follows the last character after this pause.
constexpr double enterPause = 0.4;

// Busy stretches: the agents think between their lines (the waits a cut would skip).
struct Busy {
    int pane;
    double from;
    double until;
};

// Within each pane the rows are in time order, and panesAt appends them in table order, so a new
// row for a pane must keep its pane's order. Across panes the table is not sorted. Each pane's row
// at 0.0 must stay its first, since the prompt is inserted right after pane 0's first line.
const Event events[] = {
    {0, 0.0, "~/work/calendar  main", &quiet},
    {1, 0.0, "~/work/calendar  main", &quiet},
    {2, 0.0, "~/work/calendar  main", &quiet},
    {3, 0.0, "~/work/calendar  main", &quiet},
    {0, 11.0, "plan: 1 parser fix, 2 tests, 3 docs, 4 review", &accent},
    {0, 19.0, "reading src/parse_date.c (412 lines)", &plain},
    {1, 14.0, "$ make test", &prompt},
    {1, 17.5, "running 42 tests", &plain},
    {1, 21.0, "FAIL  parse_date/leap_day: expected 2024-02-29", &failed},
    {1, 21.4, "      got 2024-03-01", &failed},
    {1, 22.0, "1 failed, 41 passed", &failed},
    {2, 16.0, "reading docs/formats.md", &plain},
    {3, 15.0, "waiting for a patch to review", &quiet},
    {0, 36.0, "found it: days_in_month ignores the century rule", &plain},
    {0, 44.0, "patch: src/parse_date.c  +9 -3", &accent},
    {3, 47.0, "reviewing patch from agent 1", &plain},
    {2, 40.0, "docs: leap years, with three examples", &plain},
    {1, 50.0, "adding test parse_date/century_leap", &plain},
    {3, 58.0, "looks right; one note on 1900", &plain},
    {0, 61.0, "patch amended: 1900 is not a leap year", &accent},
    {1, 66.0, "$ make test", &prompt},
    {1, 69.0, "running 43 tests", &plain},
    {1, 73.0, "43 passed", &passed},
    {2, 76.0, "docs updated", &passed},
    {3, 78.0, "approved", &passed},
    {0, 80.0, "done: leap days parse, 43 tests pass", &passed},
};

// Each stretch starts 0.2 s after one of the pane's lines and ends exactly when its next line
// appears. For example, pane 0 is busy from 11.2 until its line at 19.0.
const Busy waits[] = {
    {0, 11.2, 19.0}, {0, 19.2, 36.0}, {0, 44.2, 61.0}, {1, 14.2, 17.5}, {1, 22.2, 50.0},
    {1, 66.2, 69.0}, {2, 16.2, 40.0}, {2, 40.2, 76.0}, {3, 15.2, 47.0}, {3, 47.2, 58.0},
};

} // namespace

std::vector<Pane> panesAt(double seconds) {
    std::vector<Pane> panes(paneCount);
    for (int i = 0; i < paneCount; ++i) panes[static_cast<std::size_t>(i)].title = QStringLiteral("agent %1").arg(i + 1);
    for (const Event& event : events) {
        // The comparison is inclusive, so at 0 s each pane already shows its starting line.
        if (event.at <= seconds) panes[static_cast<std::size_t>(event.pane)].lines.push_back({QString::fromUtf8(event.text), *event.color});
    }
    // The user's prompt, typed one character at a time after the first pane's first line.
    if (seconds >= typingStart) {
        // Characters shown = floor((seconds − 2) × 9), capped at the prompt's length. At 3.0 s
        // that is 9, so the line reads "> fix the d".
        const auto shown = std::min<qsizetype>(typed.size(),
                                               static_cast<qsizetype>(std::floor((seconds - typingStart) * typingRate)));
        auto& first = panes[0].lines;
        // The prompt goes at index 1, below pane 0's starting line, and keeps that place as later
        // lines are appended under it.
        first.insert(first.begin() + 1, {QStringLiteral("> ") + typed.left(shown), prompt});
        // The cursor shows only while characters remain. 11.0 is when pane 0's plan line appears.
        panes[0].cursor = shown < typed.size() && seconds < 11.0;
    }
    for (const Busy& wait : waits) {
        // Intervals are half-open, so at a stretch's `until` the pane is no longer busy and its
        // next line is shown instead.
        if (seconds >= wait.from && seconds < wait.until) panes[static_cast<std::size_t>(wait.pane)].busy = true;
    }
    return panes;
}

std::vector<double> keyPresses() {
    std::vector<double> presses;
    // The i-th press is at 2 + i/9 s, when the i-th character is due on screen. The first press is
    // at about 2.11 s.
    for (qsizetype i = 1; i <= typed.size(); ++i) presses.push_back(typingStart + static_cast<double>(i) / typingRate);
    presses.push_back(presses.back() + enterPause);
    return presses;
}

std::vector<Appearance> appearances() {
    std::vector<Appearance> shown;
    for (const Event& event : events) {
        // Lines present from the first frame are not appearances.
        if (event.at <= 0) continue;
        const auto tone = event.color == &failed   ? Appearance::Tone::failure
                          : event.color == &passed ? Appearance::Tone::success
                                                   : Appearance::Tone::plain;
        shown.push_back({event.at, event.pane, tone});
    }
    // Sorting is needed because the table interleaves panes. For example, pane 3's line at 47.0
    // precedes pane 2's at 40.0 in the table. A stable sort keeps table order among lines with
    // equal times.
    std::stable_sort(shown.begin(), shown.end(), [](const Appearance& a, const Appearance& b) { return a.at < b.at; });
    return shown;
}

} // namespace vi::sample
