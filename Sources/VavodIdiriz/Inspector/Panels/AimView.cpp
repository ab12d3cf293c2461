/*
 * Draws the recording's still, cropped to the project's crop, with the zoom block's window
 * outlined and everything outside it dimmed. Left presses and drags become zoomAim edits.
 * heightForWidth keeps the cropped aspect. windowRect maps the model's normalized window into the
 * same width-by-frameHeight space that aimAt passes to Edits, so drawing and aiming share one
 * frame. setBlock and setStill only repaint, and the model is read again on every paint.
 */
#include "VavodIdiriz/Inspector/Panels/AimView.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/ZoomWindow.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr int preferredWidth = 278;

} // namespace

AimView::AimView(std::shared_ptr<EditorModel> model, const Uuid& block, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), block_(block) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Height-for-width lets the layout give the view the cropped frame's proportions at any column
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::CrossCursor);
    setAccessibleName(QStringLiteral("Aim"));
}

void AimView::setBlock(const Uuid& block) {
    block_ = block;
    update();
}

void AimView::setStill(QImage still) {
    still_ = std::move(still);
    update();
}

double AimView::aspect() const { return croppedAspect(model_->project(), model_->info()); }

double AimView::frameHeight() const { return width() / aspect(); }

// For example, a 16:9 crop at width 278 gives 278 / 1.778 ≈ 156.4, which rounds to 156.
int AimView::heightForWidth(int width) const { return static_cast<int>(std::lround(width / aspect())); }

QSize AimView::sizeHint() const { return {preferredWidth, heightForWidth(preferredWidth)}; }

QSize AimView::minimumSizeHint() const { return {60, heightForWidth(60)}; }

QRectF AimView::windowRect() const {
    const auto block = model_->zoomBlock(block_);
    // A block id the model does not find yields an empty rect, and the outline below is then
    // skipped.
    if (!block) return {};
    // The ratio compares the viewport's aspect with the cropped frame's, so zoomWindow can shape
    // the window to the viewport inside this frame.
    const double ratio = EditorModel::viewportAspect(model_->project(), model_->info()) / aspect();
    const NRect window = zoomWindow(block->x, block->y, block->zoom, ratio);
    const double gw = width();
    const double gh = frameHeight();
    // The window comes back in fractions of the frame; scaling by width and frameHeight puts it in
    // widget pixels.
    return {window.x * gw, window.y * gh, window.w * gw, window.h * gh};
}

void AimView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The frame uses frameHeight rather than height(), so the picture keeps its aspect even when
    // the layout grants more height.
    const QRectF frame(0, 0, width(), frameHeight());
    painter.setClipPath(continuousRect(frame, cornerRadius));
    if (still_.isNull()) {
        painter.fillRect(frame, Theme::panel.resolved());
    } else {
        QRectF source(QPointF(0, 0), QSizeF(still_.size()));
        // Crop values are fractions of the still, and a crop with zero width or height is ignored.
        if (const auto& crop = model_->project().crop; crop && crop->w > 0 && crop->h > 0) {
            // Intersecting with the whole still clamps a crop that runs past its edge.
            const QRectF cropped = QRectF(crop->x * still_.width(), crop->y * still_.height(), crop->w * still_.width(),
                                          crop->h * still_.height())
                                       .intersected(source);
            // A crop that leaves nothing shows the whole still.
            if (!cropped.isEmpty()) source = cropped;
        }
        painter.drawImage(frame, still_, source);
    }
    const QRectF window = windowRect();
    dimOutside(painter, frame, window, dimming);
    if (!window.isEmpty()) strokeInside(painter, window, outlineRadius, Theme::blue.resolved(), outlineWidth);
}

// The view's size goes with the point, so Edits can relate the point to the frame drawn above.
void AimView::aimAt(QPointF point) { Edits::zoomAim(*model_, block_, point.x(), point.y(), width(), frameHeight()); }

void AimView::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class, so only the left button starts aiming.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    aiming_ = true;
    aimAt(event->position());
}

void AimView::mouseMoveEvent(QMouseEvent* event) {
    if (aiming_) aimAt(event->position());
}

void AimView::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left release ends the drag, but the base class sees every release.
    if (event->button() == Qt::LeftButton) aiming_ = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace vi::ui
