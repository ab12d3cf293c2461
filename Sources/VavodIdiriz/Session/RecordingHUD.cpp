/*
 * Lays out and paints the recording capsule. The widget is 320 by 82, and the capsule takes its
 * width less 20 on each side and 42 of its height; shape gives the same rounded outline for the
 * panel's mask. Two HudButtons sit at fixed positions derived from stopRight. Each is painted by a
 * free function and acts by calling the model. A looping animation drives the breathing dot, and
 * both its steps and each elapsed-time change repaint the widget.
 */
#include "VavodIdiriz/Session/RecordingHUD.h"

#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Session/PanelLook.h"
#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <functional>

namespace vi::ui {

namespace {
// The capsule sits 20 points in from every edge of the 320 x 82 panel.
constexpr double outerPadding = 20;
constexpr double capsuleHeight = 42;
constexpr double leadingPadding = 16;
constexpr double trailingPadding = 7;
constexpr double spacing = 12;
constexpr double dotSize = 9;
constexpr double clockWidth = 44;
constexpr double dividerHeight = 18;
constexpr double buttonHeight = 26;
constexpr int pulseMs = 800;
// The dot's dim half of a breath, as opacity.
constexpr double dimDot = 0.55;

const QString stopText = QStringLiteral("Stop");
} // namespace

// A button of the panel: painted by its owner's function, acting on a click.
class HudButton : public PaintedControl {
public:
    HudButton(std::function<void(QPainter&, const HudButton&)> paint, std::function<void()> action, QWidget* parent)
        : PaintedControl(parent), paint_(std::move(paint)), action_(std::move(action)) {
        setFocusPolicy(Qt::NoFocus); // the panel never takes the keyboard; the hot key stops
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void activate() override { action_(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paint_(painter, *this);
    }

private:
    std::function<void(QPainter&, const HudButton&)> paint_;
    std::function<void()> action_;
};

namespace {

QFont stopFont() { return Theme::font(12.5, Weight::Semibold); }
QFont hintFont() { return Theme::font(10.5, Weight::Medium); }

// Stop's width follows its text: 10 of padding, a 10-point square, a 6 gap, the word, a 6 gap, the
// shortcut hint and 10 of padding. paintStop places the same pieces at x = 10, then 26, then after
// the word plus 6, so the two must change together.
double stopWidth() {
    constexpr double square = 10;
    constexpr double gap = 6;
    constexpr double padding = 10;
    return padding + square + gap + textSize(stopText, stopFont()).width() + gap +
           textSize(QString::fromLatin1(panel::recordShortcut), hintFont()).width() + padding;
}

void paintStop(QPainter& painter, const HudButton& button) {
    const QRectF area = button.rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(button.isHovered() ? QColor::fromRgbF(1, 1, 1, 0.16f) : panel::stopFill());
    painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
    double x = 10;
    painter.setBrush(Theme::text.resolved(Appearance::Dark));
    painter.drawPath(continuousRect(QRectF(x, (area.height() - 10) / 2, 10, 10), 2.5));
    x += 16;
    const double stopW = textSize(stopText, stopFont()).width();
    drawText(painter, QRectF(x, 0, stopW + 1, area.height()), Qt::AlignVCenter | Qt::AlignLeft, stopText, stopFont(),
             Theme::white);
    x += stopW + 6;
    drawText(painter, QRectF(x, 0, area.width() - x, area.height()), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromLatin1(panel::recordShortcut), hintFont(), Theme::white, 0.55);
}

void paintDiscard(QPainter& painter, const HudButton& button) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(button.isHovered() ? QColor::fromRgbF(1, 1, 1, 0.12f) : panel::discardFill());
    painter.drawEllipse(QRectF(button.rect()));
    // The cross is inset 8.5 on each side, leaving a 9-point icon inside the 26-point disc.
    drawIcon(painter, QStringLiteral("xmark"), QRectF(button.rect()).adjusted(8.5, 8.5, -8.5, -8.5),
             QColor(0x9C, 0xA3, 0xAF));
}

} // namespace

RecordingHUD::RecordingHUD(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedSize(panelSize);
    const QRectF pill = capsule();
    stop_ = new HudButton(paintStop, [this] { model_.stopRecording(); }, this);
    stop_->setAccessibleName(stopText);
    discard_ = new HudButton(paintDiscard, [this] { model_.discardRecording(); }, this);
    discard_->setAccessibleName(QStringLiteral("Discard this recording"));
    discard_->setToolTip(QStringLiteral("Discard this recording"));
    // The capsule's right edge is 300, so stopRight is 300 - 7 - 26 - 12 = 255. Discard's left
    // edge is then 267, and its right edge, 293, lies 7 inside the capsule.
    const double discardX = stopRight() + spacing;
    discard_->setGeometry(QRectF(discardX, pill.center().y() - buttonHeight / 2, buttonHeight, buttonHeight).toRect());
    const double stopX = stopRight() - stopWidth();
    // Stop's left end is counted back from stopRight, so a wider word grows the button leftward.
    // toAlignedRect rounds outward, so the button is never narrower than its computed width.
    stop_->setGeometry(QRectF(stopX, pill.center().y() - buttonHeight / 2, stopWidth(), buttonHeight).toAlignedRect());

    pulse_.setStartValue(0.0);
    pulse_.setEndValue(1.0);
    pulse_.setDuration(pulseMs);
    pulse_.setEasingCurve(QEasingCurve::InOutSine);
    // -1 loops without end. Because the direction flips on each new loop below, one full breath in
    // and out takes 1600 ms.
    pulse_.setLoopCount(-1);
    connect(&pulse_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&pulse_, &QVariantAnimation::currentLoopChanged, this, [this](int loop) {
        // Auto-reverse: every other loop breathes out.
        pulse_.setDirection(loop % 2 ? QAbstractAnimation::Backward : QAbstractAnimation::Forward);
    });
    pulse_.start();
    connect(&model_, &AppModel::elapsedChanged, this, qOverload<>(&QWidget::update));
}

double RecordingHUD::stopRight() { return capsule().right() - trailingPadding - buttonHeight - spacing; }

QWidget* RecordingHUD::stopButton() const { return stop_; }
QWidget* RecordingHUD::discardButton() const { return discard_; }

QRectF RecordingHUD::capsule() {
    return QRectF(outerPadding, outerPadding, panelSize.width() - 2 * outerPadding, capsuleHeight);
}

QRegion RecordingHUD::shape() {
    QPainterPath outline;
    outline.addRoundedRect(capsule(), capsuleHeight / 2, capsuleHeight / 2);
    // The outline is flattened to a polygon with integer points, so the mask follows the rounded
    // ends only to the nearest pixel.
    return QRegion(outline.toFillPolygon().toPolygon());
}

void RecordingHUD::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = capsule();
    painter.setPen(Qt::NoPen);
    painter.setBrush(panel::capsuleFill());
    painter.drawRoundedRect(pill, capsuleHeight / 2, capsuleHeight / 2);
    painter.setPen(QPen(panel::hairline(), 1));
    painter.setBrush(Qt::NoBrush);
    // Stepping in by half the 1-point pen, and shrinking the radius to match, keeps the hairline
    // wholly inside the filled capsule.
    painter.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), capsuleHeight / 2 - 0.5, capsuleHeight / 2 - 0.5);

    // The dot breathes: brighter with a wider glow, then dimmer.
    const double breath = pulse_.currentValue().toDouble();
    const QPointF dotCentre(pill.left() + leadingPadding + dotSize / 2, pill.center().y());
    // At breath 0 the halo radius is 4.5 + 1 = 5.5 and it is fully transparent. At breath 1 the
    // radius is 4.5 + 6 = 10.5, with red at alpha 0.5 out to half that radius, then fading to the
    // edge.
    const double glow = 1 + 5 * breath;
    QRadialGradient halo(dotCentre, dotSize / 2 + glow);
    QColor red = Theme::red.resolved(Appearance::Dark);
    red.setAlphaF(0.5f * static_cast<float>(breath));
    halo.setColorAt(0.5, red);
    halo.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(dotCentre, dotSize / 2 + glow, dotSize / 2 + glow);
    QColor dot = Theme::red.resolved(Appearance::Dark);
    // The dot's alpha is 0.55 + 0.45 × breath, running from 0.55 when dim to 1 at full breath.
    dot.setAlphaF(static_cast<float>(dimDot + (1 - dimDot) * breath));
    painter.setBrush(dot);
    painter.drawEllipse(dotCentre, dotSize / 2, dotSize / 2);

    // The clock starts at 20 + 16 + 9 + 12 = 57 and is 44 wide, so the divider falls at 113.
    double x = pill.left() + leadingPadding + dotSize + spacing;
    drawText(painter, QRectF(x, pill.top(), clockWidth, pill.height()), Qt::AlignCenter, clock(model_.elapsed()),
             Theme::mono(13, Weight::Semibold), Theme::white);
    x += clockWidth + spacing;
    painter.fillRect(QRectF(x, pill.center().y() - dividerHeight / 2, 1, dividerHeight), QColor::fromRgbF(1, 1, 1, 0.085f));
}

} // namespace vi::ui
