/*
 * Paints the clip lane. It draws a rounded track, then each kept piece as a panel of shaded
 * filmstrip tiles, rounded by masking its corners in the track colour. A second pass draws every
 * piece's glowing outline over all the fills, and then come the red seams of interior cuts, the
 * two trim handles and the hovered seam's label. Work is limited to what meets the exposed
 * stretch: pieces and cuts come from the scene's range queries, and each shape is trimmed by
 * visibleSpan.
 */
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"
#include "VavodIdiriz/Timeline/VisibleSpan.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <variant>

namespace vi::ui::timeline {

namespace {

constexpr double trackRadius = 12;
constexpr double pieceRadius = 11;
// Pieces narrower than this get no thumbnails (their outline still shows).
constexpr double narrowestFilled = 2;
constexpr double tileShade = 0.12;
constexpr double glowOpacity = 0.35;
constexpr double handleRadius = 4;
constexpr double gripOpacity = 0.85;
constexpr double gripLength = 22;
constexpr double seamLabelDrop = 18;
constexpr double seamLabelHeight = 22;
constexpr double seamLabelPad = 8;
constexpr double seamLabelOpacity = 0.85;
constexpr double scissors = 8;

// A soft glow along an outline: one wider, fainter stroke under it. A cached blurred picture would
// be made again for every width a piece takes while the view scrolls.
void strokeGlowing(QPainter& painter, const QRectF& shape, double width, const QColor& color, double glow) {
    QColor soft = color;
    // The under-stroke keeps the hue and takes a fraction of the alpha: an opaque colour with
    // glowOpacity 0.35 gets alpha 0.175.
    soft.setAlphaF(color.alphaF() * glowOpacity / 2);
    painter.setPen(QPen(soft, width + glow));
    painter.setBrush(Qt::NoBrush);
    // The wide stroke runs half the outline width inside the edge, so the glow spreads on both
    // sides of the outline.
    painter.drawPath(continuousRect(shape.adjusted(width / 2, width / 2, -width / 2, -width / 2), pieceRadius));
    strokeInside(painter, shape, pieceRadius, color, width);
}

// What lies outside a piece's rounded corners inside its rectangle, for a piece `width` wide:
// filled with the track's colour, it rounds a piece drawn under a plain rectangular clip, which
// costs far less than clipping every piece to its rounded shape.
QPainterPath cornerMask(const QRectF& rect) {
    QPainterPath outside;
    outside.addRect(rect);
    // Subtracting the rounded rectangle from the plain one leaves only the four corner slivers.
    return outside.subtracted(continuousRect(rect, pieceRadius));
}

// The four corners of a piece, as one path made once per width class: the left pair and the
// right pair of a piece are the same for every piece.
void fillCorners(QPainter& painter, const QRectF& piece, const QColor& track) {
    // Built once for the strip's height. It holds the left half of the mask of a piece 4 × radius
    // (44 points) wide, which covers its two left corners.
    static const QPainterPath left = [] {
        const QRectF corner(0, 0, 4 * pieceRadius, strip);
        return cornerMask(corner).intersected([&] {
            QPainterPath half;
            half.addRect(QRectF(0, 0, 2 * pieceRadius, strip));
            return half;
        }());
    }();
    static const QPainterPath right = [] {
        const QRectF corner(0, 0, 4 * pieceRadius, strip);
        QPainterPath half;
        half.addRect(QRectF(2 * pieceRadius, 0, 2 * pieceRadius, strip));
        // The right pair is shifted so that its right edge is at x = 0, which lets it be placed by
        // a piece's right edge.
        return cornerMask(corner).intersected(half).translated(-4 * pieceRadius, 0);
    }();
    // A piece narrower than 44 points has corners that do not fit the fixed pairs, so its own mask
    // is built.
    if (piece.width() < 4 * pieceRadius) {
        painter.fillPath(cornerMask(piece), track);
        return;
    }
    painter.fillPath(left.translated(piece.left(), piece.top()), track);
    painter.fillPath(right.translated(piece.right(), piece.top()), track);
}

bool isSelected(const EditorSelection& selection, const TimeRange& range) {
    const auto* r = std::get_if<TimeRange>(&selection.value);
    // A piece counts as selected only when the selection is a time range with exactly its start
    // and end.
    return r && r->start == range.start && r->end == range.end;
}

void paintTiles(QPainter& painter, const LanePaint& p, const QRectF& piece) {
    const FilmstripTiles& tiles = p.tiles;
    const double tw = tiles.width();
    // A floor of a millisecond keeps a zero source duration from dividing by zero.
    const double dur = std::max(0.001, p.scene.sourceDuration);
    // Starting one tile before the exposed edge catches a tile that begins out of view but reaches
    // into it.
    const double from = std::max(piece.left(), p.fromX - tw);
    // Tiles lie on one grid across all pieces: tile k at k × tile width.
    for (double x = std::floor(from / tw) * tw; x < piece.right() && x <= p.toX; x += tw) {
        const double source = p.scene.plan.sourceTime((x + tw / 2) / p.pps);
        // The tile under each point shows the thumbnail for the source time at its centre. For
        // example, 30 s of a 120 s source with 40 tiles gives slot 10.
        const double slot = std::floor(source / dur * double(tiles.count()));
        const std::size_t index =
            std::size_t(std::clamp(std::isfinite(slot) ? slot : 0.0, 0.0, double(tiles.count() - 1)));
        painter.drawImage(QRectF(x, clipTop, tw, strip), tiles.tile(index));
    }
}

void paintSeam(QPainter& painter, const LaneScene::Cut& cut, double pps, bool hovered) {
    const double x = cut.at * pps;
    // A hovered seam's line is 3 points wide instead of 2.
    const double line = hovered ? 3 : 2;
    painter.fillRect(QRectF(x - line / 2, clipTop, line, strip), Theme::red.resolved());
    // The badge is centred on the seam and rises seamBadgeRise above the strip's top.
    const QRectF badge(x - seamBadge / 2, clipTop - seamBadgeRise, seamBadge, seamBadge);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::red.resolved());
    painter.drawEllipse(badge);
    drawIcon(painter, QStringLiteral("scissors"),
             QRectF(badge.center().x() - scissors / 2, badge.center().y() - scissors / 2, scissors, scissors),
             Theme::white, 1.0, Weight::Bold);
}

void paintSeamLabel(QPainter& painter, const LaneScene::Cut& cut, double pps) {
    // The label gives the cut's length in source seconds to one decimal.
    const QString text = QString::asprintf("%.1f s cut · click to restore", cut.range.end - cut.range.start);
    const QFont font = Theme::font(10.5, Weight::Semibold);
    const double w = std::ceil(textSize(text, font).width()) + 2 * seamLabelPad;
    // The pill is centred on the seam and hangs seamLabelDrop below the strip's top.
    const QRectF pill(cut.at * pps - w / 2, clipTop + seamLabelDrop, w, seamLabelHeight);
    fillContinuous(painter, pill, seamLabelHeight / 2, Theme::black.withOpacity(seamLabelOpacity));
    drawText(painter, pill, Qt::AlignCenter, text, font, Theme::white);
}

void paintHandle(QPainter& painter, double x) {
    const QRectF face(x, clipTop, handleWidth, strip);
    fillContinuous(painter, face, handleRadius, Theme::blue.resolved());
    // A 2-point bar, gripLength tall, is centred on the handle.
    const QRectF grip(face.center().x() - 1, face.center().y() - gripLength / 2, 2, gripLength);
    fillContinuous(painter, grip, 1, Theme::white.withOpacity(gripOpacity));
}

} // namespace

// The end handle's right edge meets the output's end. It is clamped at 0, so a very short output
// never pushes it left of the start.
double endHandleX(const LaneScene& scene, double pps) { return std::max(0.0, scene.outputDuration * pps - handleWidth); }

void paintClipLane(QPainter& painter, const LanePaint& p) {
    const Span track = visibleSpan(0, p.width, p.fromX, p.toX, 2 * trackRadius);
    if (!track.empty())
        fillContinuous(painter, QRectF(track.from, clipTop, track.to - track.from, strip), trackRadius,
                       Theme::well.resolved());
    // Queries reach two piece radii past each edge, so a piece whose rounded end reaches into view
    // is still drawn.
    const double reach = 2 * pieceRadius;
    const auto [first, last] = p.scene.piecesIn((p.fromX - reach) / p.pps, (p.toX + reach) / p.pps);
    for (std::size_t i = first; i < last; ++i) {
        const LaneScene::Piece& piece = p.scene.pieces[i];
        const double a = piece.from * p.pps;
        const double w = piece.to * p.pps - a;
        // Pieces of 2 points or less get no fill; the second pass still outlines them.
        if (w <= narrowestFilled) continue;
        // Fills are inset a point at each end, which leaves a gap between neighbouring pieces.
        const Span span = visibleSpan(a + 1, a + w - 1, p.fromX, p.toX, reach);
        if (span.empty()) continue;
        const QRectF r(span.from, clipTop, span.to - span.from, strip);
        painter.save();
        // A plain rectangular clip keeps the tiles in the span; fillCorners does the rounding
        // afterwards, which costs less than a rounded clip.
        painter.setClipRect(r, Qt::IntersectClip);
        painter.fillRect(r, Theme::panel.resolved());
        if (!p.tiles.empty()) {
            // The tiles are given the whole inset piece, so their grid and slots do not depend on
            // which part is exposed.
            paintTiles(painter, p, QRectF(a + 1, clipTop, w - 2, strip));
            // The black layer's alpha is int(255 × 0.12), which truncates 30.6 to 30.
            painter.fillRect(r, QColor(0, 0, 0, int(255 * tileShade)));
        }
        painter.restore();
        // This runs after restore, so the corner masks are not limited by the piece's clip.
        fillCorners(painter, r, Theme::well.resolved());
    }
    for (std::size_t i = first; i < last; ++i) {
        const LaneScene::Piece& piece = p.scene.pieces[i];
        const double x1 = piece.from * p.pps;
        const double x2 = piece.to * p.pps;
        // An outline is at least 2 points wide, so even pieces skipped by the fill pass leave a
        // mark.
        const double w = std::max(2.0, x2 - x1 - 2);
        const Span span = visibleSpan(x1 + 1, x1 + 1 + w, p.fromX, p.toX, reach);
        if (span.empty()) continue;
        const QRectF shape(span.from, clipTop, span.to - span.from, strip);
        // A selected piece gets a wider white outline with a larger glow; the others are blue.
        if (isSelected(p.selection, piece.range)) {
            strokeGlowing(painter, shape, 2.5, Theme::white.resolved(), 6);
        } else {
            strokeGlowing(painter, shape, 2, Theme::blue.resolved(), 4);
        }
    }
    // Cuts are looked up with seamWidth of slack on each side, so a seam near the edge of the
    // exposed stretch is still drawn.
    const auto [c0, c1] = p.scene.cutsIn((p.fromX - seamWidth) / p.pps, (p.toX + seamWidth) / p.pps);
    for (std::size_t i = c0; i < c1; ++i) paintSeam(painter, p.scene.cuts[i], p.pps, p.hoveredSeam == i);
    // The start handle sits at x = 0 and is drawn only while the exposed stretch begins within its
    // width.
    if (p.fromX <= handleWidth) paintHandle(painter, 0);
    const double end = endHandleX(p.scene, p.pps);
    if (end + handleWidth >= p.fromX && end <= p.toX) paintHandle(painter, end);
    // The label is painted last, over the seams and handles, and only for an index within the cut
    // count.
    if (p.hoveredSeam && *p.hoveredSeam < p.scene.cuts.size())
        paintSeamLabel(painter, p.scene.cuts[*p.hoveredSeam], p.pps);
}

} // namespace vi::ui::timeline
