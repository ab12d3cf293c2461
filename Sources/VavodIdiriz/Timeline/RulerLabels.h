#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <vector>

// The ruler's time labels as they are drawn: where each stands and which are left out so that
// every one stays readable.
namespace vi::ui::timeline {

struct RulerLabel {
    double t = 0; // output seconds of its tick
    QString text;
    QRectF rect; // where the text is drawn, in lane coordinates
};

// A label stands right of its tick; one that would run past the lanes' end (`width`) stands
// left of it instead; the label at 0 stands clear of the playhead's knob resting there. A label
// that would come closer to the label of the tick before it than `labelClearance` is left out,
// so two never run into each other. `ticks` are the labelled ticks to draw, `step` their spacing.
std::vector<RulerLabel> rulerLabels(const std::vector<double>& ticks, double step, double pps, double width);

// The labels' font, and the least room kept between two labels.
QFont rulerLabelFont();
inline constexpr double labelClearance = 6;

} // namespace vi::ui::timeline
