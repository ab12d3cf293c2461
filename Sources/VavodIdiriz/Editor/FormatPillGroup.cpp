/*
 * Lays out one FormatPill per OutputFormat case inside an inset well and relays each pill's picked
 * signal as the group's own. select marks the matching pill. The highlight is drawn by
 * interpolating between the previous pill's geometry and the new one, using the slide tween's
 * value. paintEvent draws the well first, then that rectangle over it. The first selection has no
 * previous pill, so its highlight appears in place at once.
 */
#include "VavodIdiriz/Editor/FormatPillGroup.h"

#include "VavodIdiriz/Editor/FormatPill.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>

namespace vi::ui {

namespace {

constexpr double outline = 1;

// Interpolates each edge linearly. At t = 0 it returns a, at t = 1 it returns b; an x going from 3
// to 100 is 51.5 at t = 0.5.
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}

} // namespace

FormatPillGroup::FormatPillGroup(QWidget* parent) : QWidget(parent), slide_(new Tween(this, 1)) {
    setObjectName(QStringLiteral("formatPills"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(spacing);
    const auto& formats = OutputFormat::allCases();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        pills_[i] = new FormatPill(formats[i]);
        row->addWidget(pills_[i], 0, Qt::AlignVCenter);
        connect(pills_[i], &FormatPill::picked, this, &FormatPillGroup::picked);
    }
    // The group is fixed to its row's hint, so it never stretches and the pills keep the geometry
    // the highlight reads.
    setFixedSize(row->sizeHint());
}

FormatPill* FormatPillGroup::pill(OutputFormat format) const {
    for (auto* pill : pills_)
        if (pill->format().value() == format.value()) return pill;
    return nullptr;
}

void FormatPillGroup::select(OutputFormat format) {
    // The format's value is used as the index into pills_ that highlight reads. Reselecting the
    // current format returns early, so a running slide is not restarted.
    const int index = int(format.value());
    if (index == selected_) return;
    for (auto* pill : pills_) pill->setSelected(pill->format().value() == format.value());
    from_ = selected_;
    selected_ = index;
    // With no earlier selection the slide jumps to 1 and the highlight appears without moving.
    // Otherwise it restarts from 0 and springs to 1.
    if (from_ < 0) {
        slide_->jumpTo(1);
    } else {
        slide_->jumpTo(0);
        slide_->springTo(1, snappy);
    }
    update();
}

QRectF FormatPillGroup::highlight() const {
    if (selected_ < 0) return {};
    const QRectF to = pills_[std::size_t(selected_)]->geometry();
    if (from_ < 0) return to;
    // Pill geometry is read on every paint, so the highlight follows the pills even if the layout
    // moves mid-slide.
    return lerp(pills_[std::size_t(from_)]->geometry(), to, slide_->value());
}

void FormatPillGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF well = rect();
    fillContinuous(painter, well, wellRadius, Theme::well.resolved());
    strokeInside(painter, well, wellRadius, Theme::line.resolved(), outline);
    const QRectF shown = highlight();
    // Before the first select the highlight is empty, and only the well is painted.
    if (!shown.isEmpty()) {
        fillContinuous(painter, shown, highlightRadius, Theme::raised.resolved());
        strokeInside(painter, shown, highlightRadius, Theme::line2.resolved(), outline);
    }
}

} // namespace vi::ui
