#include "VavodIdiriz/Inspector/Panels/UpdateStatusCard.h"

#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/DesignSystem/Spinner.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Updates/Updater.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double sidePadding = 14;
constexpr double verticalPadding = 12;
constexpr double badgeSide = 22;
constexpr double badgeTextGap = 10;
constexpr double lineGap = 1;
constexpr double cornerRadius = 12;
constexpr double checkSide = 12;
// The platform's mini wheel, inside the badge.
constexpr int spinnerSide = 12;
constexpr int preferredWidth = 280;

QFont versionFont() { return Theme::font(13, Weight::Bold); }
QFont statusFont() { return Theme::font(11.5, Weight::Medium); }

} // namespace

UpdateStatusCard::UpdateStatusCard(app::Updater& updater, QWidget* parent)
    : QWidget(parent), updater_(updater), spinner_(new Spinner(this)) {
    spinner_->setFixedSize(spinnerSide, spinnerSide);
    spinner_->setTint(Theme::white);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&updater_, &app::Updater::checkingChanged, this, &UpdateStatusCard::follow);
    connect(&updater_, &app::Updater::statusChanged, this, &UpdateStatusCard::follow);
    follow();
}

QString UpdateStatusCard::versionLine() const { return QStringLiteral("Vavod Idiriz ") + AppModel::version(); }

QString UpdateStatusCard::statusLine() const { return updater_.status(); }

bool UpdateStatusCard::showsSpinner() const { return !spinner_->isHidden(); }

void UpdateStatusCard::follow() {
    spinner_->setVisible(updater_.checking());
    setAccessibleName(versionLine());
    setAccessibleDescription(statusLine());
    update();
}

QSize UpdateStatusCard::sizeHint() const {
    const double lines = textSize(versionLine(), versionFont()).height() + lineGap +
                         textSize(QStringLiteral("Ag"), statusFont()).height();
    return {preferredWidth, static_cast<int>(std::ceil(std::max(lines, badgeSide) + 2 * verticalPadding))};
}

QSize UpdateStatusCard::minimumSizeHint() const { return {120, sizeHint().height()}; }

QRectF UpdateStatusCard::badge() const {
    return {sidePadding, (height() - badgeSide) / 2, badgeSide, badgeSide};
}

void UpdateStatusCard::resizeEvent(QResizeEvent* event) {
    const QPointF centre = badge().center();
    spinner_->move(static_cast<int>(std::round(centre.x() - spinnerSide / 2.0)),
                   static_cast<int>(std::round(centre.y() - spinnerSide / 2.0)));
    QWidget::resizeEvent(event);
}

void UpdateStatusCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, cornerRadius, Theme::accentFaint.resolved());
    strokeInside(painter, bounds, cornerRadius, Theme::accentSoft.resolved(), 1);

    const QRectF circle = badge();
    painter.setPen(Qt::NoPen);
    painter.setBrush(updater_.checking() ? Theme::blue.resolved() : Theme::green.resolved());
    painter.drawEllipse(circle);
    if (!updater_.checking()) {
        const QRectF mark(circle.center() - QPointF(checkSide / 2, checkSide / 2), QSizeF(checkSide, checkSide));
        drawIcon(painter, QStringLiteral("checkmark"), mark, Theme::white, 1.0, Weight::Bold);
    }

    const double left = circle.right() + badgeTextGap;
    const double width = std::max(1.0, bounds.width() - left - sidePadding);
    const double versionHeight = textSize(versionLine(), versionFont()).height();
    const double statusHeight = textSize(QStringLiteral("Ag"), statusFont()).height();
    const double top = (bounds.height() - versionHeight - lineGap - statusHeight) / 2;
    drawText(painter, QRectF(left, top, width, versionHeight), Qt::AlignLeft | Qt::AlignVCenter, versionLine(),
             versionFont(), Theme::text);
    drawText(painter, QRectF(left, top + versionHeight + lineGap, width, statusHeight), Qt::AlignLeft | Qt::AlignVCenter,
             statusLine(), statusFont(), Theme::faint);
}

} // namespace vi::ui
