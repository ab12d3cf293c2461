/*
 * Hosts the player surface in a rectangle of the project format's aspect ratio, centred between
 * side margins, and draws its shadow. When film mode is active and a still exists, it paints the
 * frozen still in that place instead. A format change moves the shown aspect toward the new one
 * along formatSpring, driven by a QVariantAnimation over the spring's settle time. Each step
 * relays out the surface. A left press and release inside the area toggles playback.
 */
#include "VavodIdiriz/Editor/PlayerArea.h"

#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/Film.h"
#include "RecordCore/Look/OutputFormat.h"
#include "VavodIdiriz/Editor/PlayerSurface.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace vi::ui {

PlayerArea::PlayerArea(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), surface_(new PlayerSurface(model_, this)) {
    setObjectName(QStringLiteral("playerArea"));
    // A click here hands the keys back to the editor (out of an inspector control).
    setFocusPolicy(Qt::ClickFocus);
    // All three start equal, so nothing is in motion at first.
    shownAspect_ = fromAspect_ = targetAspect_ = aspect();
    // The animation's value is elapsed seconds, and its duration is the same span in milliseconds.
    // A settle time of 0.4 s runs 400 ms with values from 0 to 0.4.
    aspectMotion_.setStartValue(0.0);
    aspectMotion_.setEndValue(formatSpring.settleSeconds());
    aspectMotion_.setDuration(int(formatSpring.settleSeconds() * 1000));
    connect(&aspectMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& seconds) {
        // The spring's progress at that time scales the gap between the start and target aspects.
        shownAspect_ = fromAspect_ + (targetAspect_ - fromAspect_) * formatSpring.progress(seconds.toDouble());
        relayout();
    });
    connect(&aspectMotion_, &QVariantAnimation::finished, this, [this] {
        // On finish the aspect is set exactly to the target, not left at the last step's value.
        shownAspect_ = targetAspect_;
        relayout();
    });
    connect(model_.get(), &EditorModel::projectChanged, this, [this] { followFormat(); });
    connect(model_.get(), &EditorModel::frozenFrameChanged, this, [this] { relayout(); });
    relayout();
}

double PlayerArea::aspect() const {
    // An unrecognised stored format falls back to youtube, as in FormatBar.
    const CanvasSize canvas = OutputFormat::fromRawValue(model_->project().format).value_or(OutputFormat::youtube).canvas();
    return canvas.width / canvas.height;
}

void PlayerArea::followFormat() {
    const double target = aspect();
    // Other project changes keep the proportions and move nothing.
    if (target == targetAspect_) return;
    targetAspect_ = target;
    // Retargeting mid-slide stops the old run and starts from the aspect shown now, so the picture
    // never jumps back.
    aspectMotion_.stop();
    // When motion is turned off, or the area is hidden, the new proportions apply at once.
    if (Motion::instant() || !isVisible()) {
        shownAspect_ = target;
        relayout();
        return;
    }
    fromAspect_ = shownAspect_;
    aspectMotion_.start();
}

QRectF PlayerArea::pictureRect() const {
    const QRectF space = QRectF(rect()).adjusted(sideMargin, 0, -sideMargin, 0);
    // Margins wider than the area leave an empty rect. paintEvent then draws nothing, and the
    // surface gets zero size.
    if (space.width() <= 0 || space.height() <= 0) return {};
    // Fits the aspect into the space. A 800 by 400 space at 16:9 gives 711.1 by 400, centred.
    const QSizeF size = QSizeF(shownAspect_, 1).scaled(space.size(), Qt::KeepAspectRatio);
    return {space.center() - QPointF(size.width() / 2, size.height() / 2), size};
}

bool PlayerArea::showsFilmStill() const { return Film::active.load() && !model_->frozenFrame().isNull(); }

void PlayerArea::relayout() {
    surface_->setGeometry(pictureRect().toAlignedRect());
    // While the still is shown, the surface is hidden and paintEvent draws the still in its place.
    surface_->setVisible(!showsFilmStill());
    update();
}

void PlayerArea::resizeEvent(QResizeEvent*) { relayout(); }

void PlayerArea::paintEvent(QPaintEvent*) {
    const QRectF picture = surface_->geometry();
    if (picture.isEmpty()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    drawShadow(painter, picture, PlayerSurface::cornerRadius,
               {QColor::fromRgbF(0, 0, 0, float(shadowOpacity)), shadowRadius, {0, shadowDrop}});
    // Without a still only the shadow is painted, and the surface draws the picture itself.
    if (!showsFilmStill()) return;
    // The film's still is a plain picture stretched over the player's place.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.save();
    // Clips the still to the surface's rounded corners, restoring the painter before the outline
    // is stroked.
    painter.setClipPath(continuousRect(picture, PlayerSurface::cornerRadius));
    painter.drawImage(picture, raster::qimageView(model_->frozenFrame()));
    painter.restore();
    strokeInside(painter, picture, PlayerSurface::cornerRadius, Theme::line.resolved(), 1);
}

void PlayerArea::mousePressEvent(QMouseEvent* event) {
    // Only a left press arms a click; accepting keeps the press from reaching the parent.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void PlayerArea::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the area; releasing outside cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) model_->togglePlay();
}

} // namespace vi::ui
