/*
 * Paints the transport bar's "Add" button and owns the QMenu it pops up beneath itself. Each menu
 * entry calls the shared EditorModel directly, and the zoom and speed-up take their span from
 * rangeFromPlayhead. The button paints in the raised colour while pressed or while the menu shows,
 * and the menu's aboutToHide asks for a repaint so it returns to the panel colour.
 */
#include "VavodIdiriz/Editor/AddMenu.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/DesignSystem/MenuStyle.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double sidePadding = 12;
constexpr double itemGap = 6;
constexpr double plusSide = 11.5;
constexpr double chevronSide = 8.5;
constexpr double cornerRadius = 10;
const QString addLabel = QStringLiteral("Add");

QFont addLabelFont() { return Theme::font(12.5, Weight::Semibold); }

} // namespace

AddMenu::AddMenu(std::shared_ptr<EditorModel> model, QWidget* parent)
    : PaintedControl(parent), model_(std::move(model)), menu_(new QMenu(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A click leaves the keyboard focus where it was, so Space goes on playing.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(addLabel);
    setCursor(Qt::PointingHandCursor);
    styleMenu(*menu_);
    // The menu owns the actions, and `this` as context ends the connections together with the
    // control.
    connect(menu_->addAction(QStringLiteral("Zoom in here")), &QAction::triggered, this,
            [this] { model_->addZoom(rangeFromPlayhead(*model_, zoomSeconds)); });
    connect(menu_->addAction(QStringLiteral("Speed up the next 5 seconds")), &QAction::triggered, this,
            [this] { model_->setSpeed(rangeFromPlayhead(*model_, speedSeconds), quickSpeed); });
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Split at the playhead")), &QAction::triggered, this,
            [this] { model_->split(); });
    connect(menu_, &QMenu::aboutToHide, this, qOverload<>(&QWidget::update));
}

TimeRange AddMenu::rangeFromPlayhead(const EditorModel& model, double seconds) {
    // The playhead is mapped through the plan's sourceTime, so the range is counted in source
    // seconds rather than edited time.
    const double start = model.plan().sourceTime(model.time());
    // Example: a start of 10, 3 seconds and a duration of 11.5 give 10…11.5. If the start lies
    // past the duration, end is the smaller value and the min/max below put the pair in order.
    const double end = std::min(start + seconds, model.info().duration);
    return TimeRange{std::min(start, end), std::max(start, end)};
}

void AddMenu::activate() {
    // The repaint comes before the popup so the paint reads the pressed or open state at once.
    update();
    // The menu opens at the button's bottom-left corner, just below it.
    menu_->popup(mapToGlobal(QPoint(0, height())));
}

QSize AddMenu::sizeHint() const {
    // Example: 24 of padding, 11.5 for the plus, 6 + 6 of gaps and 8.5 for the chevron make 56;
    // with a label 25.3 wide the total is 81.3, rounded up to 82.
    const double width =
        2 * sidePadding + plusSide + itemGap + textSize(addLabel, addLabelFont()).width() + itemGap + chevronSide;
    return {static_cast<int>(std::ceil(width)), buttonHeight};
}

void AddMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    const bool open = isPressed() || menu_->isVisible();
    fillContinuous(painter, bounds, cornerRadius, (open ? Theme::raised : Theme::panel).resolved());
    strokeInside(painter, bounds, cornerRadius, Theme::line.resolved(), 1);
    // The plus sits at x 12 and the label at 29.5. The chevron follows at 35.5 plus the label
    // width, the same sum as sizeHint, so it ends sidePadding from the right edge.
    double x = sidePadding;
    drawIcon(painter, QStringLiteral("plus"), QRectF(x, (bounds.height() - plusSide) / 2, plusSide, plusSide),
             Theme::text, 1.0, Weight::Bold);
    x += plusSide + itemGap;
    const double textWidth = textSize(addLabel, addLabelFont()).width();
    drawText(painter, QRectF(x, 0, textWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, addLabel,
             addLabelFont(), Theme::text);
    x += textWidth + itemGap;
    drawIcon(painter, QStringLiteral("chevron.down"),
             QRectF(x, (bounds.height() - chevronSide) / 2, chevronSide, chevronSide), Theme::faint, 1.0, Weight::Bold);
}

} // namespace vi::ui
