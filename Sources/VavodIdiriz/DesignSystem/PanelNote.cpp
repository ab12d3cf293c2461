/*
 * Paints a wrapped note in the faint colour and reports the height its lines need at a given
 * width, so a layout that honours height-for-width gives it room for every line. sizeHint asks for
 * the one-line width, capped at 280, and the height at that width; the minimum is 40 wide.
 */
#include "VavodIdiriz/DesignSystem/PanelNote.h"

#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double panelNoteSidePadding = 2;
constexpr int panelNotePreferredWidth = 280;

QFont noteFont() { return Theme::font(12, Weight::Medium); }

} // namespace

PanelNote::PanelNote(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout does not call heightForWidth and would give the note only its
    // hint's height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
}

int PanelNote::heightForWidth(int width) const {
    // The side padding comes off both sides before wrapping. The wrap width is kept at least 1 so
    // a zero-width call still measures, and the height rounds up so the last line is not cut.
    return static_cast<int>(
        std::ceil(textSize(text_, noteFont(), Qt::TextWordWrap, std::max(1.0, width - 2 * panelNoteSidePadding)).height()));
}

QSize PanelNote::sizeHint() const {
    const QSizeF line = textSize(text_, noteFont());
    const int width = std::min(panelNotePreferredWidth, static_cast<int>(std::ceil(line.width() + 2 * panelNoteSidePadding)));
    return {width, heightForWidth(width)};
}

QSize PanelNote::minimumSizeHint() const { return {40, heightForWidth(40)}; }

void PanelNote::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawText(painter, QRectF(rect()).adjusted(panelNoteSidePadding, 0, -panelNoteSidePadding, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             text_, noteFont(), Theme::faint);
}

} // namespace vi::ui
