/*
 * Paints the speed and zoom lanes with one shared routine: a translucent rounded well across the
 * visible part of the lane, then a block view for each block the lane's index reports near the
 * exposed stretch. The two view builders decide which blocks are too narrow to draw, which are
 * selected, and which carry an "auto" detail. Speed blocks are striped and zoom blocks are not.
 */
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"
#include "VavodIdiriz/Timeline/VisibleSpan.h"

#include <QPainter>

#include <variant>

namespace vi::ui::timeline {

namespace {

constexpr double laneRadius = 9;
constexpr double laneOpacity = 0.6;

void paintLane(QPainter& painter, const LanePaint& p, double top, const BlockIndex& index, bool speed) {
    // The well is trimmed to the exposed stretch by visibleSpan, with the lane's corner diameter
    // passed as the margin.
    const Span background = visibleSpan(0, p.width, p.fromX, p.toX, 2 * laneRadius);
    if (!background.empty())
        fillContinuous(painter, QRectF(background.from, top, background.to - background.from, lane), laneRadius,
                       Theme::well.withOpacity(laneOpacity));
    // The index works in output seconds, so the exposed pixel stretch is divided by pps.
    const auto [first, last] = index.range(p.fromX / p.pps, p.toX / p.pps);
    for (std::size_t i = first; i < last; ++i) {
        const LaneBlock& block = index.blocks()[i];
        const auto view =
            speed ? speedBlockView(block, p.selection, p.pps) : zoomBlockView(block, p.selection, p.pps);
        if (view) view->paint(painter, QPointF(block.from * p.pps, top), p.fromX, p.toX);
    }
}

} // namespace

std::optional<BlockView> speedBlockView(const LaneBlock& block, const EditorSelection& selection, double pps) {
    // The width is the difference of both ends in pixels; the negated comparison also turns away
    // NaN.
    const double w = block.to * pps - block.from * pps;
    if (!(w >= narrowestSpeed)) return std::nullopt;
    const auto* chosen = std::get_if<EditorSelection::Speed>(&selection.value);
    BlockView view{speedText(block.value), std::nullopt, Theme::violet, true, chosen && chosen->id == block.id, w, lane};
    if (block.automatic) view.detail = QStringLiteral("auto");
    return view;
}

std::optional<BlockView> zoomBlockView(const LaneBlock& block, const EditorSelection& selection, double pps) {
    const double w = block.to * pps - block.from * pps;
    const auto* chosen = std::get_if<EditorSelection::Zoom>(&selection.value);
    const bool selected = chosen && chosen->id == block.id;
    // A selected zoom block is kept however narrow, so it stays drawn and can still be clicked.
    if (!(w >= narrowestZoom) && !selected) return std::nullopt;
    BlockView view{zoomText(block.value), std::nullopt, Theme::zoom, false, selected, w, lane};
    if (block.automatic) view.detail = QStringLiteral("auto");
    return view;
}

void paintBlockLanes(QPainter& painter, const LanePaint& p, bool speed, bool zoom) {
    if (speed) paintLane(painter, p, speedTop, p.scene.speed, true);
    if (zoom) paintLane(painter, p, zoomTop, p.scene.zoom, false);
}

} // namespace vi::ui::timeline
