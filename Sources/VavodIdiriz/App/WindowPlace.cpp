#include "VavodIdiriz/App/WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>

namespace vi::app::WindowPlace {

namespace {

long long overlap(const QRect& a, const QRect& b) {
    const QRect both = a.intersected(b);
    return both.isEmpty() ? 0 : static_cast<long long>(both.width()) * both.height();
}

// Where a side of `length` starting at `start` lies on a screen's side from `low` of `room`: as it
// was, or pulled in to fit whole when it reaches over (from `low` when it is longer).
int pulledIn(int start, int length, int low, int room) { return std::clamp(start, low, std::max(low, low + room - length)); }

} // namespace

std::optional<QRect> onScreens(const QRect& kept, const std::vector<QRect>& screens, const QSize& least) {
    if (kept.width() <= 0 || kept.height() <= 0 || screens.empty()) return std::nullopt;
    const auto sizeOn = [&](const QRect& screen) {
        return QSize(std::max(std::min(kept.width(), screen.width()), least.width()),
                     std::max(std::min(kept.height(), screen.height()), least.height()));
    };
    const auto holding = std::find_if(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(kept.center()); });
    if (holding != screens.end()) {
        // Left where it was, partly off its screen too; only a side longer than the screen's
        // (kept on a larger screen) is shortened, and then lies wholly on it.
        const QSize size = sizeOn(*holding);
        const int x = size.width() < kept.width() ? pulledIn(kept.x(), size.width(), holding->left(), holding->width()) : kept.x();
        const int y = size.height() < kept.height() ? pulledIn(kept.y(), size.height(), holding->top(), holding->height()) : kept.y();
        return QRect(QPoint(x, y), size);
    }
    // Its screen is gone (or it lies off every screen): onto the screen it overlaps most, the
    // primary when it overlaps none, whole if it fits.
    const auto overlapping = std::max_element(screens.begin(), screens.end(),
                                              [&](const QRect& a, const QRect& b) { return overlap(kept, a) < overlap(kept, b); });
    const QRect screen = overlap(kept, *overlapping) > 0 ? *overlapping : screens.front();
    const QSize size = sizeOn(screen);
    return QRect(QPoint(pulledIn(kept.x(), size.width(), screen.left(), screen.width()),
                        pulledIn(kept.y(), size.height(), screen.top(), screen.height())),
                 size);
}

void restore(QWidget& window, const QSettings& settings) {
    const QVariant kept = settings.value(QLatin1String(key));
    if (!kept.canConvert<QRect>()) return;
    std::vector<QRect> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen()) screens.push_back(screen->availableGeometry());
    // The window's own area, not its frame: window managers differ in how they report frames,
    // and a place kept with one is then off by the frame's width at every launch.
    if (const auto place = onScreens(kept.toRect(), screens, window.minimumSize())) window.setGeometry(*place);
}

void keep(const QWidget& window, QSettings& settings) {
    settings.setValue(QLatin1String(key), window.geometry());
    settings.sync();
}

} // namespace vi::app::WindowPlace
