/*
 * Turns reported presses into log events in their original order. Each button press is placed at
 * the position closest in time to it, chosen among its own observed place and the two cursor
 * samples around its time. Key presses pass through with no place. Button presses placed outside
 * 0..1 are dropped, and scrolls are thinned by time.
 */
#include "RecordCore/Recording/EventPlacement.h"

#include <algorithm>
#include <cmath>

namespace vi {

namespace {

struct Place {
    double x = -1;
    double y = -1;
};

Place closestInTime(const ReportedPress& press, const std::vector<InputLog::CursorSample>& samples) {
    // The observed place is the starting candidate, and a sample replaces it only when strictly
    // closer in time, so a tie keeps the observed place.
    Place best{press.x, press.y};
    double distance = std::abs(press.observedAt - press.time);
    // Samples are in time order: only the two around the press can be the closest.
    const auto after = std::lower_bound(samples.begin(), samples.end(), press.time,
                                        [](const InputLog::CursorSample& sample, double t) { return sample.t < t; });
    // `after` is the first sample at or after the press and prev(after) the last one before it.
    // When `after` is the first sample, end() stands in for the missing earlier one and is
    // skipped. Example: samples at 1.00 and 1.0167 and a press at 1.01 observed at 1.05 give
    // distances 0.01, 0.0067 and 0.04, so the second sample wins.
    for (auto it : {after, after == samples.begin() ? samples.end() : std::prev(after)}) {
        if (it == samples.end()) continue;
        if (const double d = std::abs(it->t - press.time); d < distance) {
            distance = d;
            best = {it->x, it->y};
        }
    }
    return best;
}

bool inside(const Place& place) { return place.x >= 0 && place.x <= 1 && place.y >= 0 && place.y <= 1; }

InputLog::Event::Kind logKind(ReportedPress::Kind kind) {
    switch (kind) {
    case ReportedPress::Kind::click: return InputLog::Event::Kind::click;
    case ReportedPress::Kind::rightClick: return InputLog::Event::Kind::rightClick;
    case ReportedPress::Kind::key: return InputLog::Event::Kind::key;
    case ReportedPress::Kind::scroll: return InputLog::Event::Kind::scroll;
    }
    return InputLog::Event::Kind::click;
}

} // namespace

std::vector<InputLog::Event> placedEvents(const std::vector<ReportedPress>& presses,
                                          const std::vector<InputLog::CursorSample>& samples, double scrollInterval) {
    std::vector<InputLog::Event> events;
    double lastScroll = -INFINITY;
    for (const auto& press : presses) {
        if (press.kind == ReportedPress::Kind::key) {
            events.push_back({press.time, InputLog::Event::Kind::key, std::nullopt, std::nullopt});
            continue;
        }
        const Place place = closestInTime(press, samples);
        if (!inside(place)) continue;
        if (press.kind == ReportedPress::Kind::scroll) {
            // A scroll within scrollInterval of the last kept scroll is dropped without moving the
            // mark. With 0.1, scrolls at 0, 0.05, 0.1 and 0.15 keep only 0 and 0.15. Scrolls
            // outside the region are left out before this check and never count.
            if (press.time - lastScroll <= scrollInterval) continue;
            lastScroll = press.time;
        }
        events.push_back({press.time, logKind(press.kind), place.x, place.y});
    }
    return events;
}

} // namespace vi
