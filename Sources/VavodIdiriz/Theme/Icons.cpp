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

// The stroke width the symbol files are drawn with, which is their medium weight.
constexpr double mediumStroke = 2.2;

double strokeFor(Weight weight) {
    switch (weight) {
    case Weight::Regular: return mediumStroke * 0.85;
    case Weight::Medium: return mediumStroke;
    case Weight::Semibold: return mediumStroke * 1.15;
    case Weight::Bold: return mediumStroke * 1.3;
    }
    return mediumStroke;
}

QSvgRenderer* rendererFor(const QString& name, Weight weight) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    const QString key = name + u'@' + QString::number(static_cast<int>(weight));
    auto found = renderers.find(key);
    if (found == renderers.end()) {
        QFile file(pathOf(name));
        QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        svg.replace(QByteArrayLiteral("stroke-width=\"2.2\""),
                    QByteArrayLiteral("stroke-width=\"") + QByteArray::number(strokeFor(weight)) + '"');
        auto renderer = std::make_shared<QSvgRenderer>(svg);
        found = renderers.insert(key, renderer->isValid() ? renderer : nullptr);
    }
    return found->get();
}

QImage tinted(QSvgRenderer& renderer, QSizeF size, const QColor& color, double ratio) {
    QImage image(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

bool hasIcon(const QString& name) { return rendererFor(name, Weight::Medium) != nullptr; }

void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const ThemeColor& color, double opacity,
              Weight weight) {
    drawIcon(painter, name, rect, color.withOpacity(opacity), weight);
}

void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const QColor& resolved, Weight weight) {
    QSvgRenderer* renderer = rendererFor(name, weight);
    if (renderer == nullptr || rect.isEmpty()) {
        return;
    }
    QSizeF size = renderer->defaultSize();
    size.scale(rect.size(), Qt::KeepAspectRatio);
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    static QHash<QString, QImage> cache;
    const QString key = QStringLiteral("%1 w%6 %2x%3 %4 @%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(resolved.rgba(), 8, 16)
                            .arg(ratio)
                            .arg(static_cast<int>(weight));
    auto found = cache.find(key);
    if (found == cache.end()) {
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
