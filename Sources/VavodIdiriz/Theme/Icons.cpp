/*
 * Draws tinted SVG icons from the resources' Icons directory. Each name's renderer is loaded once
 * and kept, so hasIcon and drawIcon share one lookup. drawIcon renders each combination of name,
 * fitted size, colour and device pixel ratio once into a tinted image. It reuses that image from a
 * second cache, which is emptied whole when it reaches 512 entries.
 */
#include "VavodIdiriz/Theme/Icons.h"

#include "Platform/Raster/Fonts.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace vi::ui {

namespace {

constexpr qsizetype cacheLimit = 512;

QString pathOf(const QString& name) {
    return QString::fromStdString((raster::Fonts::resourcesDirectory() / "Icons").string()) + u'/' + name +
           QStringLiteral(".svg");
}

QSvgRenderer* rendererFor(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto found = renderers.find(name);
    if (found == renderers.end()) {
        auto renderer = std::make_shared<QSvgRenderer>(pathOf(name));
        // An invalid renderer is stored as null, so a missing or broken file is loaded only once
        // and afterwards reads as unknown.
        found = renderers.insert(name, renderer->isValid() ? renderer : nullptr);
    }
    return found->get();
}

QImage tinted(QSvgRenderer& renderer, QSizeF size, const QColor& color, double ratio) {
    // Sized in device pixels, rounded up: a 10.5-point side at ratio 2 gives 21 pixels.
    QImage image(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
        // SourceIn keeps the rendered alpha and replaces every colour with the tint, so the SVG's
        // own colours never show.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

bool hasIcon(const QString& name) { return rendererFor(name) != nullptr; }

void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const ThemeColor& color, double opacity) {
    drawIcon(painter, name, rect, color.withOpacity(opacity));
}

void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const QColor& resolved) {
    QSvgRenderer* renderer = rendererFor(name);
    if (renderer == nullptr || rect.isEmpty()) {
        return;
    }
    QSizeF size = renderer->defaultSize();
    // The symbol's own size scaled to fit rect with its aspect kept: a 24x12 symbol in a 10x10
    // rect becomes 10x5, centred below.
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1 %2x%3 %4 @%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(resolved.rgba(), 8, 16)
                            .arg(ratio);
    auto found = cache.find(key);
    if (found == cache.end()) {
        // Clearing everything at the limit bounds memory without tracking which entries are used.
        if (cache.size() >= cacheLimit) {
            cache.clear();
        }
        found = cache.insert(key, tinted(*renderer, size, resolved, ratio));
    }
    // Placed on whole device pixels, so a glyph is as sharp as its picture.
    const QPointF topLeft(std::round((rect.center().x() - size.width() / 2) * ratio) / ratio,
                          std::round((rect.center().y() - size.height() / 2) * ratio) / ratio);
    painter.drawImage(topLeft, *found);
}

} // namespace vi::ui
