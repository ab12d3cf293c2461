#include "VavodIdiriz/Editor/PlayerSurface.h"

#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <chrono>
#include <cmath>
#include <utility>

namespace vi::ui {

namespace {

constexpr double borderWidth = 1;

// The largest rectangle of the picture's aspect inside `area`, centred, on whole device pixels:
// a frame made at the surface's own size is then copied pixel for pixel, neither blurred by a
// half-pixel shift nor resampled.
QRectF fitted(QSizeF picture, const QRectF& area, double ratio) {
    if (picture.isEmpty()) return area;
    const QSizeF size = picture.scaled(area.size() * ratio, Qt::KeepAspectRatio);
    const QPointF corner = area.center() * ratio - QPointF(size.width() / 2, size.height() / 2);
    const QRectF device(std::round(corner.x()), std::round(corner.y()), std::round(size.width()),
                        std::round(size.height()));
    return QRectF(device.topLeft() / ratio, device.size() / ratio);
}

} // namespace

PlayerSurface::PlayerSurface(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("playerSurface"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Pictures of the editor wait for the first frame rather than show an empty player.
    setProperty("snapshotReady", false);
    // Shown or hidden in the paint of the change itself, never a frame later.
    connect(model_.get(), &EditorModel::frozenFrameChanged, this, [this] { repaint(); });
    resizeSettle_.setSingleShot(true);
    resizeSettle_.setInterval(resizeSettleMs);
    connect(&resizeSettle_, &QTimer::timeout, this, [this] { applyRenderSize(); });
    model_->attachView(this);
}

PlayerSurface::~PlayerSurface() {
    // Once this returns no frame is being presented to this surface, nor will be.
    model_->attachView(nullptr);
}

void PlayerSurface::present(const media::PixelBuffer& frame, media::MediaTime) {
    std::lock_guard lock(mutex_);
    ++counts_.presented;
    if (waiting_) ++counts_.superseded;
    waiting_ = frame;
    if (repaintAsked_) return;
    repaintAsked_ = true;
    // A queued call to this widget is dropped if the widget goes first.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void PlayerSurface::resizeEvent(QResizeEvent*) { resizeSettle_.start(); }

void PlayerSurface::applyRenderSize() {
    const double ratio = devicePixelRatioF();
    model_->setRenderSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

PlayerSurface::Counts PlayerSurface::counts() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

QSize PlayerSurface::shownFrameSize() const {
    return shown_ ? QSize(shown_.width(), shown_.height()) : QSize();
}

media::PixelBuffer PlayerSurface::takeFrame() {
    std::lock_guard lock(mutex_);
    repaintAsked_ = false;
    if (!waiting_) return {};
    ++counts_.shown;
    return std::exchange(waiting_, {});
}

void PlayerSurface::paintEvent(QPaintEvent*) {
    const auto start = std::chrono::steady_clock::now();
    if (auto frame = takeFrame()) {
        shown_ = std::move(frame);
        if (!property("snapshotReady").toBool()) setProperty("snapshotReady", true);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    const QPainterPath frame = continuousRect(bounds, cornerRadius);
    painter.setClipPath(frame);
    painter.fillRect(bounds, Qt::black);

    // The still lies exactly over the video: both take the same fit.
    const raster::Image& still = model_->frozenFrame();
    const raster::Image picture = !still.isNull() ? still : shown_ ? imageOfFrame(shown_) : raster::Image();
    if (!picture.isNull()) {
        const QImage image = raster::qimageView(picture);
        painter.drawImage(fitted(QSizeF(image.size()), bounds, devicePixelRatioF()), image);
    }
    painter.setClipping(false);
    strokeInside(painter, bounds, cornerRadius, Theme::line.resolved(), borderWidth);
    painter.end();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::lock_guard lock(mutex_);
    ++counts_.paints;
    counts_.paintSeconds += spent;
}

} // namespace vi::ui
