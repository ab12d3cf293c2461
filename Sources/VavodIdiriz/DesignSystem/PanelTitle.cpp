/*
 * Draws a panel group's heading in tracked bold capitals and, when a reset action is given, places
 * a small accent text button at the trailing end that runs it. The constructor creates the button
 * only for a non-empty action. sizeHint adds the title, the button and an 8-point gap. resizeEvent
 * pins the button so its text baseline lines up with the title's, and paintEvent narrows the
 * title's rectangle by the button's width plus that same gap.
 */
#include "VavodIdiriz/DesignSystem/PanelTitle.h"

#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double panelTitleSidePadding = 2;
constexpr double topPadding = 4;
constexpr double bottomPadding = 10;

QFont panelTitleFont() { return Theme::tracked(Theme::font(11, Weight::Bold), 1.3); }
QFont resetFont() { return Theme::font(12, Weight::Semibold); }

// A plain text button in the accent colour.
class TextButton : public PaintedControl {
public:
    TextButton(const QString& label, std::function<void()> action, QWidget* parent)
        : PaintedControl(parent), label_(label), action_(std::move(action)) {
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return textSize(label_, resetFont()).toSize() + QSize(4, 0); }

protected:
    void activate() override { action_(); }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // While pressed, the label draws at 0.7 opacity.
        drawText(painter, rect(), Qt::AlignCenter, label_, resetFont(), Theme::accentLight, isPressed() ? 0.7 : 1.0);
        paintFocusRing(painter, rect(), 4);
    }

private:
    QString label_;
    std::function<void()> action_;
};

} // namespace

PanelTitle::PanelTitle(const QString& title, std::function<void()> reset, const QString& resetLabel, QWidget* parent)
    : QWidget(parent), title_(title) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    // An empty std::function means no button, and resetButton() then returns null.
    if (reset) {
        reset_ = new TextButton(resetLabel, std::move(reset), this);
    }
}

QSize PanelTitle::sizeHint() const {
    const QSizeF title = textSize(title_.toUpper(), panelTitleFont());
    const QSizeF button = reset_ != nullptr ? QSizeF(reset_->sizeHint()) : QSizeF();
    return {static_cast<int>(std::ceil(title.width() + button.width() + 8 + 2 * panelTitleSidePadding)),
            static_cast<int>(std::ceil(std::max(title.height(), button.height()) + topPadding + bottomPadding))};
}

// Width 0 lets the heading shrink to any width; the height stays that of the hint, so title and
// button still fit vertically.
QSize PanelTitle::minimumSizeHint() const { return {0, sizeHint().height()}; }

// Title and button share the first text baseline.
void PanelTitle::resizeEvent(QResizeEvent* event) {
    if (reset_ != nullptr) {
        const QSize hint = reset_->sizeHint();
        const double titleAscent = QFontMetricsF(panelTitleFont()).ascent();
        const double buttonAscent = QFontMetricsF(resetFont()).ascent();
        // The top is topPadding plus the difference in ascents. With a title ascent of 11 and a
        // button ascent of 12, the top is 4 + 11 − 12 = 3, so both baselines land near 15.
        reset_->setGeometry(width() - static_cast<int>(panelTitleSidePadding) - hint.width(),
                            static_cast<int>(std::lround(topPadding + titleAscent - buttonAscent)), hint.width(),
                            hint.height());
    }
    QWidget::resizeEvent(event);
}

void PanelTitle::paintEvent(QPaintEvent*) {
    const InactiveText inactive(!isEnabled());
    QPainter painter(this);
    // 8 is the same gap sizeHint leaves between title and button, so the title is cut before it
    // reaches the button.
    const double buttonWidth = reset_ != nullptr ? reset_->width() + 8 : 0;
    drawText(painter, QRectF(panelTitleSidePadding, topPadding, width() - 2 * panelTitleSidePadding - buttonWidth, height() - topPadding - bottomPadding),
             Qt::AlignLeft | Qt::AlignTop, title_.toUpper(), panelTitleFont(), Theme::faint);
}

} // namespace vi::ui
