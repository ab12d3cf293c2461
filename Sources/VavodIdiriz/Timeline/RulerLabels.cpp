#include "VavodIdiriz/Timeline/RulerLabels.h"

#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Precise.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"

#include <algorithm>

namespace vi::ui::timeline {

namespace {

constexpr double labelGap = 4;
constexpr double labelCentre = 10;
constexpr double labelHeight = 16;

QRectF placed(double t, const QString& text, double pps, double width) {
    const double x = t * pps;
    const double w = textSize(text, rulerLabelFont()).width() + 2;
    // Clear of the knob while the playhead rests at the start, as it does when the editor opens.
    double left = std::max(x + labelGap, playheadKnobWidth / 2 + labelGap);
    // A label that would run past the lanes' end stands left of its tick, so it is not cut off.
    if (left + w > width) left = x - labelGap - w;
    return {left, labelCentre - labelHeight / 2, w, labelHeight};
}

QString textAt(double t, double step) { return step < 1 ? precise(t) : clock(t); }

} // namespace

QFont rulerLabelFont() { return Theme::mono(10.5, Weight::Semibold); }

std::vector<RulerLabel> rulerLabels(const std::vector<double>& ticks, double step, double pps, double width) {
    std::vector<RulerLabel> labels;
    labels.reserve(ticks.size());
    for (double t : ticks) {
        RulerLabel label{t, textAt(t, step), {}};
        label.rect = placed(t, label.text, pps, width);
        // The neighbour is placed by the same rule whether or not this paint draws it, so a
        // label is kept or left out the same way in every paint.
        const double before = t - step;
        if (before > -step / 2) {
            const QRectF neighbour = placed(std::max(0.0, before), textAt(std::max(0.0, before), step), pps, width);
            if (label.rect.left() < neighbour.right() + labelClearance) continue;
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

} // namespace vi::ui::timeline
