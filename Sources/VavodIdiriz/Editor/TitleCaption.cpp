/*
 * Draws the centre of the title bar from the shared editor model: a glowing dot, the title and the
 * durations before and after editing. placeCentred sizes the widget to its natural width, capped
 * by widest and by the area. paintEvent measures again on every paint and gives the title only the
 * room the dot, the spacings and the durations leave, so the durations are never the part that is
 * cut. The caption repaints whenever the model's plan changes.
 */
#include "VavodIdiriz/Editor/TitleCaption.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

QFont titleFont() { return Theme::font(TitleCaption::titleSize, Weight::Semibold); }
QFont durationsFont() { return Theme::mono(TitleCaption::durationsSize, Weight::Medium); }

} // namespace

TitleCaption::TitleCaption(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName(QStringLiteral("titleCaption"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The durations follow the plan; the title and the source's length never change.
    connect(model_.get(), &EditorModel::planChanged, this, [this] { update(); });
}

QString TitleCaption::durationsText(double sourceSeconds, double outputSeconds) {
    return clock(sourceSeconds) + QStringLiteral(" \u2192 ") + clock(outputSeconds);
}

QString TitleCaption::durations() const { return durationsText(model_->info().duration, model_->plan().outputDuration()); }

double TitleCaption::naturalWidth() const {
    const QString title = QString::fromStdString(model_->title());
    // Two spacings, one after the dot and one between title and durations; this is the same sum
    // paintEvent lays out.
    return dotSide + spacing + textSize(title, titleFont()).width() + spacing + textSize(durations(), durationsFont()).width();
}

void TitleCaption::placeCentred(const QRectF& area) {
    // The width is rounded up so rounding never clips the last pixel; e.g. natural 512.3 in a
    // 600-wide area gives min(440, 600, 513) = 440.
    const double width = std::min({widest, area.width(), std::ceil(naturalWidth())});
    const QRectF placed(area.center().x() - width / 2, area.top(), width, area.height());
    setGeometry(placed.toAlignedRect());
}

void TitleCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString title = QString::fromStdString(model_->title());
    const QString times = durations();
    const double timesWidth = textSize(times, durationsFont()).width();
    // The title's box is what is left after the dot, the two spacings and the durations, held at
    // zero or more, and never wider than the title itself.
    const double titleWidth = std::max(0.0, std::min(textSize(title, titleFont()).width(),
                                                     width() - dotSide - 2 * spacing - timesWidth));
    const double total = dotSide + spacing + titleWidth + spacing + timesWidth;
    // The row is centred in the widget; when it is wider than the widget it starts at 0 instead of
    // going negative.
    double x = std::max(0.0, (width() - total) / 2);
    const double middle = height() / 2.0;

    const QRectF dot(x, middle - dotSide / 2, dotSide, dotSide);
    drawShadow(painter, dot, dotSide / 2, {Theme::blue.resolved(), dotGlow, {}});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::accentLight.resolved());
    painter.drawEllipse(dot);
    x += dotSide + spacing;

    drawText(painter, QRectF(x, 0, titleWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, title, titleFont(),
             Theme::text);
    x += titleWidth + spacing;
    drawText(painter, QRectF(x, 0, timesWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, times,
             durationsFont(), Theme::faint);
}

} // namespace vi::ui
