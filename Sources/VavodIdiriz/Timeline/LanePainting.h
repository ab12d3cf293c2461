#pragma once

#include "RecordCore/Editor/EditorState.h"
#include "VavodIdiriz/Timeline/BlockView.h"
#include "VavodIdiriz/Timeline/FilmstripTiles.h"
#include "VavodIdiriz/Timeline/LaneScene.h"

#include <QRectF>

#include <optional>

class QPainter;

namespace vi::ui::timeline {

// What one paint of the lane stack works from. Coordinates: x = 0 at output time 0, y = 0 at
// the ruler's top; [fromX, toX] is the exposed stretch.
struct LanePaint {
    const LaneScene& scene;
    const FilmstripTiles& tiles;
    const EditorSelection& selection;
    double pps = 1;
    double width = 0; // the lanes' content width
    double fromX = 0;
    double toX = 0;
    std::optional<std::size_t> hoveredSeam;
};

// Constants of the clip lane that hit tests share with painting.
inline constexpr double handleWidth = 12;
inline constexpr double seamWidth = 16;
inline constexpr double seamBadge = 16;
inline constexpr double seamBadgeRise = 6;
// Blocks narrower than these are not drawn and cannot be clicked (a selected zoom always is).
inline constexpr double narrowestSpeed = 2;
inline constexpr double narrowestZoom = 6;

// x of the end handle's left edge.
double endHandleX(const LaneScene& scene, double pps);
// The block view of a lane's block, or none when it is too narrow to draw.
std::optional<BlockView> speedBlockView(const LaneBlock& block, const EditorSelection& selection, double pps);
std::optional<BlockView> zoomBlockView(const LaneBlock& block, const EditorSelection& selection, double pps);

void paintRuler(QPainter& painter, const LanePaint& paint, double total);
void paintClipLane(QPainter& painter, const LanePaint& paint);
void paintBlockLanes(QPainter& painter, const LanePaint& paint, bool speed = true, bool zoom = true);
void paintSelection(QPainter& painter, const LanePaint& paint);
void paintPlayhead(QPainter& painter, double x);
// The stretch of x the playhead at `x` covers, knob and shadow included.
inline constexpr double playheadReach = 14;
// The playhead's knob, centred on its line.
inline constexpr double playheadKnobWidth = 14;

} // namespace vi::ui::timeline
