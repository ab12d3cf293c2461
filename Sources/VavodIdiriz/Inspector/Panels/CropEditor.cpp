/*
 * Shows a still from the middle of the recording with the current crop drawn over it. The user can
 * move the crop by dragging inside it, resize it by its corner handles, or nudge it with the arrow
 * keys. Every edit goes through Edits as a rectangle in fractions of the frame. The widget
 * repaints on each projectChanged and reads the crop from the project, so it keeps no crop of its
 * own. The still is read once, off the GUI thread, and heightForWidth keeps the source's aspect
 * ratio.
 */
#include "VavodIdiriz/Inspector/Panels/CropEditor.h"

#include "Platform/Desktop/BackgroundWork.h"
#include "Platform/Desktop/GuiThread.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/Thumbnailer.h"
#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Editor/EditorFrameSink.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/Inspector/Panels/CropGeometry.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vi::ui {

namespace {

// What a source without a usable size is shown as.
constexpr double placeholderAspect = 16.0 / 9.0;
constexpr int preferredWidth = 278;
constexpr int smallestWidth = 60;
// A handle is easier to catch than it is large.
constexpr double handleReach = 10;
const QColor handleShadow = QColor::fromRgbF(0, 0, 0, 0.33f);
constexpr double handleShadowRadius = 2;

// A still of the recording, uncropped; null when it cannot be read. Off the GUI thread.
QImage readStill(const std::filesystem::path& source, double seconds) {
    try {
        media::Thumbnailer thumbnailer(media::Asset::open(source), CropEditor::stillWidth, CropEditor::stillHeight,
                                       CropEditor::stillTolerance);
        // copy() gives the returned image pixels of its own; a time that yields no frame also
        // returns a null image.
        if (auto frame = thumbnailer.at(seconds)) return raster::qimageView(imageOfFrame(*frame)).copy();
    } catch (const std::exception&) {
        // An unreadable recording keeps the panel fill; cropping still works.
    }
    return {};
}

void paintHandle(QPainter& painter, QPointF center) {
    const double radius = CropEditor::handleSize / 2;
    const QRectF disc(center.x() - radius, center.y() - radius, CropEditor::handleSize, CropEditor::handleSize);
    drawShadow(painter, disc, radius, {handleShadow, handleShadowRadius, {}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(disc);
}

} // namespace

CropEditor::CropEditor(std::shared_ptr<EditorModel> model, QWidget* parent)
    : PaintedControl(parent), model_(std::move(model)) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The focus policy is chosen once from the source info, so an unusable source can never be
    // tabbed to.
    setFocusPolicy(editable() ? Qt::TabFocus : Qt::NoFocus);
    setAccessibleName(QStringLiteral("Crop"));
    // Every project change repaints, because paint reads the crop from the project each time.
    connect(model_.get(), &EditorModel::projectChanged, this, qOverload<>(&QWidget::update));
    loadStill();
}

bool CropEditor::editable() const {
    const SourceInfo& info = model_->info();
    // A zero or negative size, or an infinite or NaN aspect, makes the editor read-only and shows
    // it at 16:9.
    return info.width > 0 && info.height > 0 && std::isfinite(info.aspect());
}

double CropEditor::aspect() const { return editable() ? model_->info().aspect() : placeholderAspect; }

// For example, 278 wide at 16:9 gives 278 / 1.777… = 156.4, rounded to 156; 60 wide gives 33.75,
// rounded to 34.
int CropEditor::heightForWidth(int width) const { return static_cast<int>(std::lround(width / aspect())); }

QSize CropEditor::sizeHint() const { return {preferredWidth, heightForWidth(preferredWidth)}; }

QSize CropEditor::minimumSizeHint() const { return {smallestWidth, heightForWidth(smallestWidth)}; }

double CropEditor::stillTime(double duration) {
    // Takes half the duration, held between 0 and latestStill; a NaN or infinite duration takes
    // time 0. A 10-second recording asks for 5 seconds unless latestStill is lower.
    return std::isfinite(duration) ? std::clamp(duration * 0.5, 0.0, latestStill) : 0.0;
}

NRect CropEditor::shown() const { return model_->project().crop.value_or(NRect::full()); }

QRectF CropEditor::cropRect() const {
    const NRect r = shown();
    const double w = width();
    const double h = height();
    // Maps the fractional crop to pixels: on a 278 × 156 editor, x 0.1 and w 0.5 give a left edge
    // of 27.8 and a width of 139.
    return {w * r.x, h * r.y, w * r.w, h * r.h};
}

QPointF CropEditor::handleCenter(int index) const {
    const QRectF r = cropRect();
    return {cropGeometry::isRight(index) ? r.right() : r.left(), cropGeometry::isBottom(index) ? r.bottom() : r.top()};
}

void CropEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame = rect();
    painter.save();
    painter.setClipPath(continuousRect(frame, cornerRadius));
    if (still_.isNull())
        painter.fillRect(frame, Theme::panel.resolved());
    else
        painter.drawImage(frame, still_);
    const QRectF crop = cropRect();
    dimOutside(painter, frame, crop, dimming);
    // A read-only source still shows the dimmed crop, but no border or handles.
    if (editable()) strokeInside(painter, crop, 0, Qt::white, borderWidth);
    painter.restore();
    // Outside the rounded clip, so a handle on a corner of the frame still shows a quarter of itself.
    if (editable())
        for (int i = 0; i < cropGeometry::handleCount; ++i) paintHandle(painter, handleCenter(i));
    paintFocusRing(painter, frame, cornerRadius);
}

int CropEditor::target(QPointF point) const {
    // The handles lie over the crop, so they are found first; the last drawn wins.
    for (int i = cropGeometry::handleCount - 1; i >= 0; --i) {
        const QPointF d = point - handleCenter(i);
        // Each handle catches a square 2 × handleReach = 20 pixels wide around its centre.
        if (std::abs(d.x()) <= handleReach && std::abs(d.y()) <= handleReach) return i;
    }
    // Outside every handle, a point inside the crop means a move, and anywhere else nothing is
    // grabbed.
    return cropRect().contains(point) ? onCrop : onNothing;
}

void CropEditor::mousePressEvent(QMouseEvent* event) {
    PaintedControl::mousePressEvent(event);
    // The base handler runs for every button; only a left press on an editable source grabs
    // anything, and clearing start_ marks that no drag has begun.
    if (event->button() != Qt::LeftButton || !editable()) return;
    grabbed_ = target(event->position());
    pressPoint_ = event->position();
    start_.reset();
}

void CropEditor::mouseMoveEvent(QMouseEvent* event) {
    if (grabbed_ == onNothing || !(event->buttons() & Qt::LeftButton)) return;
    if (!start_) {
        // The drag starts only once the pointer passes dragThreshold, and start_ keeps the crop
        // from that moment, so a plain click edits nothing.
        if (QLineF(pressPoint_, event->position()).length() < dragThreshold) return;
        start_ = shown();
    }
    dragTo(event->position());
}

void CropEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The release point is applied once more so the crop lands exactly where the pointer
        // stopped; a press that never passed the threshold makes no edit.
        if (start_) dragTo(event->position());
        grabbed_ = onNothing;
        start_.reset();
    }
    PaintedControl::mouseReleaseEvent(event);
}

// Always from the crop at the start and the whole translation, so a slow drag never drifts.
void CropEditor::dragTo(QPointF point) {
    const QPointF moved = point - pressPoint_;
    const double dx = moved.x() / width();
    // Offsets are fractions of the widget: 27.8 pixels to the right on a 278-wide editor is dx =
    // 0.1.
    const double dy = moved.y() / height();
    if (grabbed_ == onCrop)
        Edits::cropMove(*model_, cropGeometry::moved(*start_, dx, dy));
    else
        Edits::cropCorner(*model_, cropGeometry::resized(*start_, grabbed_, dx, dy).value_or(NRect::full()));
}

void CropEditor::keyPressEvent(QKeyEvent* event) {
    double dx = 0;
    double dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: PaintedControl::keyPressEvent(event); return;
    }
    // Arrow keys on a read-only source are ignored, so a parent widget can take them.
    if (!editable()) return event->ignore();
    // Shift takes the bigger step; Alt resizes from the bottom-right corner instead of moving the
    // crop.
    const double step = event->modifiers().testFlag(Qt::ShiftModifier) ? bigKeyStep : keyStep;
    dx *= step;
    dy *= step;
    if (event->modifiers().testFlag(Qt::AltModifier))
        Edits::cropCorner(*model_,
                          cropGeometry::resized(shown(), cropGeometry::bottomRight, dx, dy).value_or(NRect::full()));
    else
        Edits::cropMove(*model_, cropGeometry::moved(shown(), dx, dy));
    event->accept();
}

void CropEditor::loadStill() {
    // snapshotReady stays false until the read ends, whether or not a still was found.
    setProperty("snapshotReady", false);
    QPointer<CropEditor> self(this);
    // The source and the time are captured by value, so the background task never touches the
    // model.
    platform::runInBackground([source = model_->source(), at = stillTime(model_->info().duration), self] {
        QImage still = readStill(source, at);
        // The pointer is read only on the GUI thread, where the editor may have gone meanwhile.
        platform::runOnGuiThread([self, still = std::move(still)]() mutable {
            // The QPointer becomes null if the editor was destroyed before the still came back.
            if (!self) return;
            if (!still.isNull()) self->still_ = std::move(still);
            self->setProperty("snapshotReady", true);
            self->update();
        });
    });
}

} // namespace vi::ui
