#include "VavodIdiriz/Editor/PlayerSurface.h"

#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QRegion>

#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace vi::ui {

namespace {

constexpr double borderWidth = 1;
// How far along each edge a rounded corner's curve reaches, in radii, at most: the continuous
// corner eases in over a little more than its radius.
constexpr double cornerReach = 1.5;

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

double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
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
    const double cpuStart = threadCpuSeconds();
    if (auto frame = takeFrame()) {
        shown_ = std::move(frame);
        if (!property("snapshotReady").toBool()) setProperty("snapshotReady", true);
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    // The still lies exactly over the video: both take the same fit.
    const raster::Image& still = model_->frozenFrame();
    const raster::Image picture = !still.isNull() ? still : shown_ ? imageOfFrame(shown_) : raster::Image();
    const QImage image = raster::qimageView(picture);
    const QRectF placed = image.isNull() ? QRectF() : fitted(QSizeF(image.size()), bounds, devicePixelRatioF());
    // Black where the picture is not (bars beside another aspect), painted first and reaching
    // under the picture's edge, so no seam of the window shows between them.
    const QRect under(int(std::ceil(placed.left())), int(std::ceil(placed.top())),
                      int(std::floor(placed.right()) - std::ceil(placed.left())),
                      int(std::floor(placed.bottom()) - std::ceil(placed.top())));
    const QRegion bars = QRegion(rect()) - under;
    auto paintPicture = [&] {
        for (const QRect& bar : bars) painter.fillRect(bar, Qt::black);
        if (!image.isNull()) painter.drawImage(placed, image);
    };
    // The rounded corners lie within the bands at the top and the bottom: only there is the
    // picture clipped to the path, with coverage per pixel; between them a plain rectangle lets
    // the raster engine copy whole rows, which keeps a full-size frame within a paint's budget.
    const QPainterPath frame = continuousRect(bounds, cornerRadius);
    const int band = int(std::ceil(cornerRadius * cornerReach));
    if (height() > 2 * band) {
        painter.setClipRect(QRect(0, band, width(), height() - 2 * band));
        paintPicture();
    }
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QRect& edge : {QRect(0, 0, width(), band), QRect(0, height() - band, width(), band)}) {
        painter.setClipPath(frame);
        if (height() > 2 * band) painter.setClipRect(edge, Qt::IntersectClip);
        paintPicture();
        if (height() <= 2 * band) break; // the path alone has covered it all
    }
    painter.setClipping(false);
    strokeInside(painter, bounds, cornerRadius, Theme::line.resolved(), borderWidth);
    painter.end();
    const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::lock_guard lock(mutex_);
    ++counts_.paints;
    counts_.paintSeconds += spent;
    counts_.paintCpuSeconds += threadCpuSeconds() - cpuStart;
}

} // namespace vi::ui
