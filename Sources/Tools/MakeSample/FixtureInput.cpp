#include "FixtureInput.h"

#include "RecordCore/Recording/InputRecorder.h"
#include "SampleScript.h"

#include <algorithm>
#include <cmath>

namespace vi::sample {

namespace {

using Kind = InputLog::Event::Kind;

struct Point {
    double x = 0;
    double y = 0;
};

// The pointer glides to `to` over [from, until] and rests between glides. Positions are shares of
// the screen; the panes are its quarters (the first top left, the fourth bottom right).
struct Glide {
    double from;
    double until;
    Point to;
};

// Clicks and scrolls, where the pointer is at the time.
struct Press {
    double at;
    Kind kind;
};

constexpr Point restingAtStart{0.30, 0.20};

constexpr Glide glides[] = {
    {0.8, 1.6, {0.12, 0.13}},   // to the first pane's prompt, to type
    {7.0, 8.2, {0.70, 0.16}},   // over to the second pane, where the tests will run
    {13.2, 14.0, {0.62, 0.15}}, // onto its prompt as "make test" starts
    {19.4, 20.2, {0.66, 0.20}}, // down to the test output
    {21.2, 21.6, {0.68, 0.23}}, // onto the failing test
    {28.8, 29.6, {0.20, 0.62}}, // to the third pane, reading the docs
    {33.6, 34.2, {0.16, 0.17}}, // back to the first pane, as the fix is near
    {35.9, 36.3, {0.24, 0.21}}, // onto "found it"
    {38.6, 39.3, {0.22, 0.66}}, // to the third pane as its docs change
    {41.0, 41.6, {0.26, 0.30}}, // back to the first pane to read up
    {45.6, 46.5, {0.74, 0.64}}, // to the fourth pane, where the review starts
};

constexpr Press presses[] = {
    {20.5, Kind::click},  {22.4, Kind::scroll}, {22.8, Kind::scroll}, {30.0, Kind::click},
    {34.5, Kind::click},  {36.7, Kind::click},  {39.6, Kind::click},  {42.0, Kind::scroll},
    {42.3, Kind::scroll},
};

// Slow out of the rest, slow into the next: how a hand moves a mouse.
double eased(double share) { return share * share * (3 - 2 * share); }

Point pointerAt(double seconds) {
    Point at = restingAtStart;
    for (const Glide& glide : glides) {
        if (seconds >= glide.until) {
            at = glide.to;
            continue;
        }
        if (seconds > glide.from) {
            const double share = eased((seconds - glide.from) / (glide.until - glide.from));
            at = {at.x + (glide.to.x - at.x) * share, at.y + (glide.to.y - at.y) * share};
        }
        break;
    }
    return at;
}

} // namespace

InputLog fixtureInput(double seconds, double cameraOffset) {
    std::vector<InputLog::CursorSample> cursor;
    const auto ticks = static_cast<int>(std::ceil(seconds * InputRecorder::samplesPerSecond));
    for (int i = 0; i < ticks; ++i) {
        const double t = static_cast<double>(i) / InputRecorder::samplesPerSecond;
        const Point p = pointerAt(t);
        cursor.push_back({t, p.x, p.y});
    }
    // The recorder's last sample is taken at the stop.
    const Point last = pointerAt(seconds);
    cursor.push_back({seconds, last.x, last.y});

    std::vector<InputLog::Event> events;
    for (const double at : keyPresses()) {
        if (at < seconds) events.push_back({at, Kind::key, std::nullopt, std::nullopt});
    }
    for (const Press& press : presses) {
        if (press.at >= seconds) continue;
        const Point p = pointerAt(press.at);
        events.push_back({press.at, press.kind, p.x, p.y});
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const InputLog::Event& a, const InputLog::Event& b) { return a.t < b.t; });
    const bool keysSeen = true;
    const bool pointerInVideo = false;
    return InputLog(std::move(cursor), std::move(events), keysSeen, pointerInVideo, cameraOffset);
}

} // namespace vi::sample
