/*
 * Draws a rounded card with a coloured badge, the app's version line and the updater's status
 * wrapped over as many lines as it needs, and keeps it in step with the updater. The constructor
 * connects the updater's checking and status signals to `follow`. `follow` shows or hides the
 * spinner child, refreshes the accessible texts, and asks for new geometry and a repaint. Height
 * depends on width: `heightForWidth` counts the wrapped status lines the same way `paintEvent`
 * lays them out. `resizeEvent` keeps the spinner centred on the badge.
 */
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
constexpr int narrowestWidth = 120;

QFont versionFont() { return Theme::font(13, Weight::Bold); }
QFont statusFont() { return Theme::font(11.5, Weight::Medium); }

double textLeft() { return sidePadding + badgeSide + badgeTextGap; }

// Measuring "Ag" covers an ascender and a descender, so every line in one font gets the same
// height whatever its text.
double lineHeight(const QFont& font) { return textSize(QStringLiteral("Ag"), font).height(); }

} // namespace

UpdateStatusCard::UpdateStatusCard(app::Updater& updater, QWidget* parent)
    : QWidget(parent), updater_(updater), spinner_(new Spinner(this)) {
    spinner_->setFixedSize(spinnerSide, spinnerSide);
    spinner_->setTint(Theme::white);
    // Expanding across, with height-for-width set so that layouts ask `heightForWidth` for the
    // card's height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&updater_, &app::Updater::checkingChanged, this, &UpdateStatusCard::follow);
    connect(&updater_, &app::Updater::statusChanged, this, &UpdateStatusCard::follow);
    // Run once here so the spinner and the accessible texts match the updater before any signal
    // arrives.
    follow();
}

QString UpdateStatusCard::versionLine() const { return QStringLiteral("Vavod Idiriz ") + AppModel::version(); }

QString UpdateStatusCard::statusLine() const { return updater_.status(); }

bool UpdateStatusCard::showsSpinner() const { return !spinner_->isHidden(); }

QString UpdateStatusCard::badgeSymbol() const {
    // While a check runs the spinner fills the badge, so no symbol is drawn.
    if (updater_.checking()) return {};
    // The precedence of checking, then not updating, then a failed check is the same as in the
    // badge colour chosen in `paintEvent`.
    if (updater_.doesNotUpdate()) return QStringLiteral("minus");
    // A check that failed is not shown with the mark of one that succeeded.
    return updater_.lastCheckFailed() ? QStringLiteral("xmark") : QStringLiteral("checkmark");
}

void UpdateStatusCard::follow() {
    spinner_->setVisible(updater_.checking());
    setAccessibleName(versionLine());
    setAccessibleDescription(statusLine());
    updateGeometry(); // a longer status takes more lines
    update();
}

std::vector<QString> UpdateStatusCard::statusLines(double width) const {
    // The wrap width is the card width less `textLeft` (14 + 22 + 10 = 46) and the right padding
    // of 14. A 280-wide card wraps at 220, and the floor of 1 keeps the width positive on very
    // narrow cards.
    return wrappedLines(statusLine(), statusFont(), std::max(1.0, width - textLeft() - sidePadding));
}

int UpdateStatusCard::heightForWidth(int width) const {
    // At least one status line is counted even when the status is empty, matching the count
    // `paintEvent` centres on.
    const double lines = lineHeight(versionFont()) + lineGap +
                         static_cast<double>(std::max<std::size_t>(1, statusLines(width).size())) * lineHeight(statusFont());
    // The text block is never shorter than the 22-high badge, and 12 of padding go above and
    // below. Text of 35.4 gives ceil(59.4) = 60.
    return static_cast<int>(std::ceil(std::max(lines, badgeSide) + 2 * verticalPadding));
}

QSize UpdateStatusCard::sizeHint() const { return {preferredWidth, heightForWidth(preferredWidth)}; }

QSize UpdateStatusCard::minimumSizeHint() const { return {narrowestWidth, heightForWidth(narrowestWidth)}; }

QRectF UpdateStatusCard::badge() const {
    // Vertically centred at the left padding, so the badge moves with the card's height.
    return {sidePadding, (height() - badgeSide) / 2, badgeSide, badgeSide};
}

void UpdateStatusCard::resizeEvent(QResizeEvent* event) {
    const QPointF centre = badge().center();
    // The spinner's corner is the badge centre less half of 12, rounded to whole pixels. At a
    // height of 60 the badge centre is (25, 30), so the spinner moves to (19, 24).
    spinner_->move(static_cast<int>(std::round(centre.x() - spinnerSide / 2.0)),
                   static_cast<int>(std::round(centre.y() - spinnerSide / 2.0)));
    QWidget::resizeEvent(event);
}

void UpdateStatusCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // Fill and a 1-pixel inner stroke share the 12 radius, so the border follows the fill's
    // corners.
    fillContinuous(painter, bounds, cornerRadius, Theme::accentFaint.resolved());
    strokeInside(painter, bounds, cornerRadius, Theme::accentSoft.resolved(), 1);

    const QRectF circle = badge();
    painter.setPen(Qt::NoPen);
    // Blue while checking, grey when the app does not update itself, red after a failed check,
    // green otherwise.
    const ThemeColor& fill = updater_.checking()        ? Theme::blue
                             : updater_.doesNotUpdate()   ? Theme::faint
                             : updater_.lastCheckFailed() ? Theme::red
                                                          : Theme::green;
    painter.setBrush(fill.resolved());
    painter.drawEllipse(circle);
    if (const QString symbol = badgeSymbol(); !symbol.isEmpty()) {
        // A 12-square box centred on the badge's centre.
        const QRectF mark(circle.center() - QPointF(checkSide / 2, checkSide / 2), QSizeF(checkSide, checkSide));
        drawIcon(painter, symbol, mark, Theme::white, 1.0, Weight::Bold);
    }

    const double left = textLeft();
    const double width = std::max(1.0, bounds.width() - left - sidePadding);
    const double versionHeight = lineHeight(versionFont());
    const double statusHeight = lineHeight(statusFont());
    const auto lines = statusLines(bounds.width());
    const double count = static_cast<double>(std::max<std::size_t>(1, lines.size()));
    // The text block is centred vertically. At the height `heightForWidth` gives, y comes out near
    // the 12 of padding; when the badge sets the height, the text centres on the badge.
    double y = (bounds.height() - versionHeight - lineGap - count * statusHeight) / 2;
    drawText(painter, QRectF(left, y, width, versionHeight), Qt::AlignLeft | Qt::AlignVCenter, versionLine(),
             versionFont(), Theme::text);
    y += versionHeight + lineGap;
    // An empty status draws no line, but the space of one line stays reserved above.
    for (const QString& line : lines) {
        drawText(painter, QRectF(left, y, width, statusHeight), Qt::AlignLeft | Qt::AlignVCenter, line, statusFont(),
                 Theme::faint);
        y += statusHeight;
    }
}

} // namespace vi::ui
