/*
 * Shows the model's save problem as a red pill. Each saveProblemChanged updates the tooltip,
 * accessible name and visibility from the same text, and an empty text hides the notice. The
 * parent places it through placeCentred, which sizes it from naturalWidth capped by the room
 * given. The paint draws the pill, then the icon, then the text in the width that is left.
 */
#include "VavodIdiriz/Editor/SaveNotice.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

// The tint of the pill and its edge: red, faint enough for the text over it to keep its contrast.
constexpr double fillOpacity = 0.14;
constexpr double edgeOpacity = 0.45;

// Measuring in naturalWidth and drawing in paintEvent both use this font, so they agree.
QFont noticeFont() { return Theme::font(SaveNotice::fontSize, Weight::Semibold); }

} // namespace

SaveNotice::SaveNotice(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("saveNotice"));
    // Clicks go to whatever lies beneath the notice in the title bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto follow = [this] {
        setToolTip(text());
        setAccessibleName(text());
        setVisible(!text().isEmpty());
        update();
    };
    connect(model_.get(), &EditorModel::saveProblemChanged, this, follow);
    // Running follow once at construction matches a problem the model already holds.
    follow();
}

// The text is read from the model on every call and never cached.
QString SaveNotice::text() const { return QString::fromStdString(model_->saveProblem()); }

double SaveNotice::naturalWidth() const {
    // With the constants: 12 + 14 + 7 + text + 12, that is 45 points plus the text's width.
    return sidePadding + iconSide + spacing + textSize(text(), noticeFont()).width() + sidePadding;
}

void SaveNotice::placeCentred(double centre, double room, int barHeight) {
    // The width is clamped to the room, never below 0: a natural width of 300.4 rounds up to 301,
    // and with 250 of room it becomes 250.
    const double width = std::max(0.0, std::min(room, std::ceil(naturalWidth())));
    // The pill is centred vertically in the bar: a bar of 38 gives a top of 4. toAlignedRect
    // rounds the rectangle out to whole pixels.
    setGeometry(QRectF(centre - width / 2, (barHeight - pillHeight) / 2, width, pillHeight).toAlignedRect());
}

void SaveNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel edge on pixel centres and keeps it inside the widget.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::red.withOpacity(edgeOpacity), 1));
    painter.setBrush(Theme::red.withOpacity(fillOpacity));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    double x = sidePadding;
    drawIcon(painter, QStringLiteral("exclamationmark.triangle.fill"),
             QRectF(x, (height() - iconSide) / 2, iconSide, iconSide), Theme::red);
    x += iconSide + spacing;
    // The text's width never goes below 0 when the notice is narrower than its icon and padding.
    drawText(painter, QRectF(x, 0, std::max(0.0, width() - x - sidePadding), height()), Qt::AlignLeft | Qt::AlignVCenter,
             text(), noticeFont(), Theme::text);
}

} // namespace vi::ui
