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

} // namespace

std::optional<QRect> onScreens(const QRect& kept, const std::vector<QRect>& screens, const QSize& least) {
    if (kept.width() <= 0 || kept.height() <= 0 || screens.empty()) return std::nullopt;
    const auto holding = std::find_if(screens.begin(), screens.end(), [&](const QRect& s) { return s.contains(kept.center()); });
    if (holding != screens.end()) return kept;
    // Its screen is gone (or it lies off every screen): onto the screen it overlaps most, the
    // primary when it overlaps none, whole if it fits.
    const auto most = std::max_element(screens.begin(), screens.end(),
                                       [&](const QRect& a, const QRect& b) { return overlap(kept, a) < overlap(kept, b); });
    const QRect screen = overlap(kept, *most) > 0 ? *most : screens.front();
    const QSize size(std::max(std::min(kept.width(), screen.width()), least.width()),
                     std::max(std::min(kept.height(), screen.height()), least.height()));
    const int x = std::clamp(kept.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - size.width()));
    const int y = std::clamp(kept.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - size.height()));
    return QRect(QPoint(x, y), size);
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
