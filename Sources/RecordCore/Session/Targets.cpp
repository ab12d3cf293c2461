/*
 * Helpers for choosing what to record: filtering and ordering windows, naming displays and
 * windows, keeping a display choice across refreshes and finding the screen under a rectangle.
 * Text is compared by code point after NFC and cut by graphemes, so results do not depend on the
 * locale.
 */
#include "RecordCore/Session/Targets.h"

#include <QList>
#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace vi::targets {

namespace {

// Ordering by code point after canonical composition: case-sensitive and independent of the locale,
// so "Zed" sorts before "apple".
std::u32string sortKey(const std::string& text) {
    // NFC makes precomposed and decomposed accents compare equal; toUcs4 yields whole code points,
    // so characters beyond the BMP compare as one unit, not as surrogate pairs.
    const QList<uint> points = QString::fromStdString(text).normalized(QString::NormalizationForm_C).toUcs4();
    return {points.begin(), points.end()};
}

// The first `count` user-perceived characters of `text`.
QString graphemes(const QString& text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Stops after `count` boundaries or at the end; a text shorter than `count` comes back whole.
    for (int seen = 0; seen < count && finder.toNextBoundary() != -1;) ++seen;
    return text.left(finder.position());
}

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

} // namespace

std::vector<capture::WindowInfo> recordableWindows(const std::vector<capture::WindowInfo>& windows, std::uint32_t ownPid) {
    struct Keyed {
        std::u32string app;
        std::u32string title;
        capture::WindowInfo window;
    };
    std::vector<Keyed> kept;
    for (const auto& window : windows) {
        if (window.appName.empty()) continue; // no owning application
        // A pid of 0 is never taken for our own process.
        if (window.pid != 0 && window.pid == ownPid) continue;
        if (!window.onScreen) continue;
        if (!window.ordinaryType || window.overrideRedirect) continue;
        if (window.bounds.width < minimumWindowWidth || window.bounds.height < minimumWindowHeight) continue;
        // Keys are built once per window here rather than in every comparison of the sort.
        kept.push_back({sortKey(window.appName), sortKey(window.title), window});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) {
        if (a.app != b.app) return a.app < b.app;
        return a.title < b.title;
    });
    std::vector<capture::WindowInfo> result;
    result.reserve(kept.size());
    for (auto& entry : kept) result.push_back(std::move(entry.window));
    return result;
}

bool sameWindows(const std::vector<capture::WindowInfo>& a, const std::vector<capture::WindowInfo>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        // Bounds and every other field are ignored, so a window that only moved or resized leaves
        // the list the same; lists of different lengths are never the same.
        return x.id == y.id && x.title == y.title;
    });
}

std::string displayName(const capture::DisplayInfo& display) {
    if (!display.name.empty()) return display.name;
    // Example: a nameless display with id 3 becomes "Display 3".
    return "Display " + std::to_string(display.id);
}

std::string windowName(const capture::WindowInfo& window) {
    const std::string base = window.appName.empty() ? std::string("Window") : window.appName;
    if (window.title.empty() || window.title == base) return base;
    const QString title = QString::fromStdString(window.title);
    // Example: a 46-grapheme title is shown whole; a 47-grapheme one becomes its first 45
    // graphemes and "…". Counting graphemes keeps an emoji or a combined accent from being cut.
    if (graphemeCount(title) <= longestWholeTitle) return base + " · " + window.title;
    return base + " · " + graphemes(title, titleCutLength).toStdString() + "…";
}

std::optional<std::uint32_t> keptDisplay(const std::vector<capture::DisplayInfo>& displays,
                                          std::optional<std::uint32_t> chosen) {
    // A chosen display that is no longer listed is not kept.
    if (chosen && std::any_of(displays.begin(), displays.end(), [&](const auto& d) { return d.id == *chosen; })) {
        return chosen;
    }
    for (const auto& display : displays) {
        if (display.primary) return display.id;
    }
    if (!displays.empty()) return displays.front().id;
    return std::nullopt;
}

std::optional<std::size_t> screenFor(const capture::PixelRect& rect, const std::vector<capture::PixelRect>& screens) {
    // The centre in doubles: an odd-sized window's centre lies between pixels.
    const double cx = rect.x + rect.width / 2.0;
    const double cy = rect.y + rect.height / 2.0;
    for (std::size_t i = 0; i < screens.size(); ++i) {
        const auto& s = screens[i];
        if (cx >= s.x && cx < s.right() && cy >= s.y && cy < s.bottom()) return i;
    }
    return std::nullopt;
}

} // namespace vi::targets
