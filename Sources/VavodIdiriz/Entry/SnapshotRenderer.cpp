/*
 * Draws a widget off screen into an image. renderSnapshot makes motion instant and sets the
 * requested appearance, then shows and lays out the view. It polls the view's snapshotReady
 * property until a deadline. It then paints into a reused or new premultiplied image while
 * recording every text run, and puts motion and appearance back on both return paths. savePng
 * writes the result, making its folder first.
 */
#include "VavodIdiriz/Entry/SnapshotRenderer.h"

#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double inchesPerMeter = 39.3700787;
constexpr int readyPollMs = 10;

// Each descendant's layout is activated, then the widget's own, so sizes are settled before
// painting.
void activateLayouts(QWidget& widget) {
    for (QWidget* child : widget.findChildren<QWidget*>()) {
        if (child->layout() != nullptr) {
            child->layout()->activate();
        }
    }
    if (widget.layout() != nullptr) {
        widget.layout()->activate();
    }
}

bool isReady(const QWidget& view) {
    const QVariant ready = view.property("snapshotReady");
    // A view without the property counts as ready.
    return !ready.isValid() || ready.toBool();
}

} // namespace

std::optional<Snapshot> renderSnapshot(QWidget& view, const SnapshotRequest& request, QString* error,
                                       QImage canvas) {
    const bool wasInstant = Motion::instant();
    const Appearance wasAppearance = Theme::appearance();
    Motion::setInstant(true);
    Theme::setAppearance(request.appearance);
    // Whatever way the picture ends, the interface goes back to how it was.
    const auto restore = [&] {
        Motion::setInstant(wasInstant);
        Theme::setAppearance(wasAppearance);
    };

    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(request.size);
    view.show();
    // Posted events are delivered both before and after the layouts are activated, so the effects
    // of show and resize are in place on both sides.
    QCoreApplication::sendPostedEvents();
    activateLayouts(view);
    QCoreApplication::sendPostedEvents();

    const QDeadlineTimer deadline(request.readyTimeoutMs);
    while (!isReady(view)) {
        if (deadline.hasExpired()) {
            restore();
            if (error != nullptr) {
                *error = QStringLiteral("the view was not ready after %1 ms").arg(request.readyTimeoutMs);
            }
            return std::nullopt;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, readyPollMs);
        // The 1 ms sleep keeps the loop from spinning when no events are waiting.
        QThread::msleep(1);
    }
    // Activated again, because what the view did while becoming ready can change its layouts.
    activateLayouts(view);

    Snapshot snapshot;
    // e.g. 1440 x 900 points at ratio 2 gives 2880 x 1800 pixels.
    const QSize pixels(static_cast<int>(std::lround(request.size.width() * request.pixelRatio)),
                       static_cast<int>(std::lround(request.size.height() * request.pixelRatio)));
    // The caller's canvas is reused only when no other QImage shares its data, so drawing never
    // writes into a picture held elsewhere.
    const bool fits = canvas.size() == pixels && canvas.format() == QImage::Format_ARGB32_Premultiplied &&
                      canvas.isDetached();
    // The whole canvas is filled below, so what it held before never shows.
    snapshot.image = fits ? std::move(canvas) : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    snapshot.image.setDevicePixelRatio(request.pixelRatio);
    // Text sized for the screen's logical resolution comes out the same size here.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    // e.g. 96 dpi × 39.37 ≈ 3780 dots per metre.
    snapshot.image.setDotsPerMeterX(static_cast<int>(std::lround(dpi * inchesPerMeter)));
    snapshot.image.setDotsPerMeterY(static_cast<int>(std::lround(dpi * inchesPerMeter)));
    snapshot.image.fill(request.transparent ? QColor(Qt::transparent) : Theme::ink.resolved());

    setTextRecorder([&snapshot](const TextRun& run) { snapshot.texts.push_back(run); });
    {
        // The painter is scoped so it finishes before the recorder is cleared and the image is
        // returned.
        QPainter painter(&snapshot.image);
        view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    setTextRecorder({});
    restore();
    return snapshot;
}

bool savePng(const QImage& image, const QString& path, QString* error) {
    // mkpath's result is not checked; a folder that cannot be made shows up as the writer's error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "png");
    if (!writer.write(image)) {
        if (error != nullptr) {
            *error = writer.errorString();
        }
        return false;
    }
    return true;
}

} // namespace vi::ui
