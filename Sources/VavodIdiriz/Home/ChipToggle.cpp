/*
 * Paints a toggle chip on the glass face: a symbol at the leading padding, then the label, both in
 * one colour chosen by the on state, with the focus ring drawn last. The size hint uses the same
 * constants as the painter, so the chip's fixed size fits its label. activate() flips the state
 * itself, repaints and reports the new value through changed().
 */
#include "VavodIdiriz/Home/ChipToggle.h"

#include "VavodIdiriz/Theme/Glass.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double chipHeight = 36;
constexpr double chipPadding = 12;
constexpr double chipRadius = 10;
constexpr double chipSpacing = 7;
constexpr double chipTextSize = 12.5;

QFont chipFont() { return Theme::font(chipTextSize, Weight::Medium); }

// A symbol set in the chip's font stands a little taller than the font's size.
constexpr double chipIconSide = 14;

// Painting and foregroundName() both choose the colour here, so the reported name always matches
// what is drawn.
const ThemeColor& foreground(bool on) { return on ? Theme::text : Theme::faint; }

} // namespace

ChipToggle::ChipToggle(const QString& icon, const QString& label, bool on, QWidget* parent)
    : PaintedControl(parent), icon_(icon), label_(label), on_(on) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

void ChipToggle::setOn(bool on) {
    if (on != on_) {
        on_ = on;
        update();
    }
}

// remove() edits only the local copy, so icon_ keeps the filled name for when the chip turns on
// again; "speaker.wave.2.fill" shows as "speaker.wave.2" while off.
QString ChipToggle::shownIcon() const {
    QString name = icon_;
    return on_ ? name : name.remove(QStringLiteral(".fill"));
}

QString ChipToggle::foregroundName() const { return QString::fromLatin1(foreground(on_).name); }

// Worked: a label measuring 60 gives 14 + 7 + 60 + 2 × 12 = 105 wide, rounded up; the height is
// always 36.
QSize ChipToggle::sizeHint() const {
    const double content = chipIconSide + chipSpacing + textSize(label_, chipFont()).width();
    return {static_cast<int>(std::ceil(content + 2 * chipPadding)), static_cast<int>(chipHeight)};
}

void ChipToggle::activate() {
    on_ = !on_;
    update();
    emit changed(on_);
}

void ChipToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    drawGlass(painter, face, chipRadius);
    const ThemeColor& color = foreground(on_);
    const QRectF icon(chipPadding, (face.height() - chipIconSide) / 2, chipIconSide, chipIconSide);
    drawIcon(painter, shownIcon(), icon, color, 1.0, Weight::Medium);
    const QRectF text(icon.right() + chipSpacing, 0, face.width() - icon.right() - chipSpacing - chipPadding,
                      face.height());
    drawText(painter, text, Qt::AlignLeft | Qt::AlignVCenter, label_, chipFont(), color);
    paintFocusRing(painter, face, chipRadius);
}

} // namespace vi::ui
