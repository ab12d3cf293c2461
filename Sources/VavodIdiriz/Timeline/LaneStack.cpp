/*
 * Turns the model into painted lanes and turns mouse gestures into model edits. `rebuildScene`
 * places a new `LaneScene` and raises the revision of each row that changed. `paintLanes` copies
 * each row's cached band picture where the pixels line up and paints the rest straight; the
 * selection and playhead go on top. A press records its target in `press_`. `moveTo` turns it into
 * a drag once the pointer passes a slop, and `dragBy` sends the drag to the seek, trim, edge or
 * range code. `finish` either runs `click` or releases the editor's drag origin taken through
 * `holdOrigin`.
 */
#include "VavodIdiriz/Timeline/LaneStack.h"

#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/LanePainting.h"
#include "VavodIdiriz/Timeline/TimelineEditor.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <variant>

namespace vi::ui::timeline {

namespace {

// A handle or grip follows the pointer once it has moved this far; a range once it moved `rangeSlop`.
constexpr double gripSlop = 10;
constexpr double rangeSlop = 4;
// A range shorter than this (source seconds) is dropped when the drag ends.
constexpr double shortestRange = 0.1;
// A click on a zoom block puts the playhead this far inside it.
constexpr double zoomSeekInset = 0.05;
// A double-click on the zoom lane asks for a zoom this far either side of it.
constexpr double addedZoomHalf = 1.5;
// The hover label of a seam reaches this far either side of it.
constexpr double seamLabelReach = 140;
// The rows' pictures split between the rows: each band holds its row and half the gaps beside it,
// where the clip lane's glow and the seam badges end.
constexpr int clipBandBottom = int(speedTop - gap / 2);
// The three bands tile the rows with no gap or overlap: clip [0, clipBandBottom), speed
// [clipBandBottom, speedBandBottom), zoom [speedBandBottom, rowsHeight). With speedTop 100 and gap
// 8, say, the clip band ends at 96.
constexpr int speedBandBottom = int(zoomTop - gap / 2);
// The start handle's drag key, also its undo label.
constexpr const char* trimStartKey = "trimStart";

} // namespace

// `editor_` must be non-null here, because `rebuildScene` already reads the scale through `pps()`.
LaneStack::LaneStack(std::shared_ptr<EditorModel> model, TimelineEditor* editor, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), editor_(editor), clipBand_(0, clipBandBottom),
      speedBand_(clipBandBottom, speedBandBottom), zoomBand_(speedBandBottom, int(rowsHeight)) {
    // Moves arrive with no button held, so hover can set the cursor and the seam labels.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    rebuildScene();
    refreshTiles();
}

// Lane x is output seconds times this scale everywhere in the stack.
double LaneStack::pps() const { return editor_->pps(); }

// Adds the margin and any start-trim lead, then rounds. With laneX 10.4, margin 8 and no lead, the
// result is x 18.
QPoint LaneStack::at(double laneX, double y) const {
    return QPoint(int(std::lround(laneX + laneLeft())), int(std::lround(y)));
}

// `scene_` is still the previous scene while the rows are compared. Each row's revision rises only
// where the new scene differs, so the other rows' cached pictures stay valid.
void LaneStack::rebuildScene(bool planChanged) {
    LaneScene scene = LaneScene::of(*model_);
    // A drag step changes one row: the others keep their pictures.
    if (planChanged || scene.pieces != scene_.pieces || scene.cuts != scene_.cuts ||
        scene.outputDuration != scene_.outputDuration || scene.sourceDuration != scene_.sourceDuration)
        ++clipRevision_;
    // `BlockIndex` equality compares only the blocks, because its reach table is derived from
    // them.
    if (!(scene.speed == scene_.speed)) ++speedRevision_;
    if (!(scene.zoom == scene_.zoom)) ++zoomRevision_;
    scene_ = std::move(scene);
    // Must run after `scene_` is replaced, since the lead reads the new scene's plan.
    lead_ = startTrimLead();
    // The cuts may have changed under the pointer; the next move finds its seam again.
    hoveredSeam_.reset();
    // The plan or scale may have moved the playhead, so its position is read again before the full
    // repaint.
    playheadX_ = model_->time() * pps();
    update();
}

// Tiles are built at the widget's own pixel ratio; `paintEvent` builds them again if the painter's
// ratio differs.
void LaneStack::refreshTiles() {
    const auto& crop = model_->project().crop;
    tiles_.update(model_->filmstrip(),
                  FilmstripTiles::tileWidth(model_->info().width, model_->info().height, crop, strip), crop,
                  devicePixelRatioF());
    update();
}

// Unlike `hover`, this repaints the whole widget.
void LaneStack::setHoveredSeam(std::optional<std::size_t> seam) {
    if (seam == hoveredSeam_) return;
    hoveredSeam_ = seam;
    update();
}

// Lane x is shifted into widget x; `toAlignedRect` rounds outward, so fractional edges are still
// repainted.
void LaneStack::updateLaneSpan(double fromX, double toX, double top, double bottom) {
    update(QRectF(fromX + laneLeft(), top, toX - fromX, bottom - top).toAlignedRect());
}

// The old strip is invalidated to erase the playhead and the new one to draw it, each
// `playheadReach` wide on either side and at full height.
void LaneStack::timeChanged() {
    const double x = model_->time() * pps();
    if (x == playheadX_) return;
    updateLaneSpan(playheadX_ - playheadReach, playheadX_ + playheadReach, 0, height());
    updateLaneSpan(x - playheadReach, x + playheadReach, 0, height());
    playheadX_ = x;
}

// Rows are painted first, then the selection and the playhead over them in lane coordinates.
void LaneStack::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A picture at another pixel ratio gets tiles of its own once; nothing is scaled otherwise.
    const double ratio = painter.device()->devicePixelRatioF();
    // After this call the tiles match the ratio, so later paints at the same ratio skip this.
    if (ratio != tiles_.ratio()) {
        const auto& crop = model_->project().crop;
        tiles_.update(model_->filmstrip(),
                      FilmstripTiles::tileWidth(model_->info().width, model_->info().height, crop, strip), crop, ratio);
    }
    const QRect exposed = event->rect();
    paintLanes(painter, exposed);
    painter.translate(laneLeft(), 0);
    // QRect's right edge is inclusive, hence the +1. An exposed rect of x 100 to 199 with margin 8
    // and no lead gives lanes 92 to 192.
    const LanePaint paint{scene_,           tiles_, model_->selection(), pps(), editor_->contentWidth(),
                          exposed.left() - laneLeft(), exposed.right() + 1 - laneLeft(), hoveredSeam_};
    paintSelection(painter, paint);
    // Stored so `timeChanged` knows which strip to erase next.
    playheadX_ = model_->time() * pps();
    if (playheadX_ + playheadReach >= paint.fromX && playheadX_ - playheadReach <= paint.toX)
        paintPlayhead(painter, playheadX_);
}

// Returns an empty rect without a parent. Otherwise the visible part of the stack, mapped from the
// view, is narrowed by the margin on each side and clipped to the content width measured from the
// margin, whatever the lead.
QRect LaneStack::cachedArea() const {
    // The stack's margins lie over the label column's divider and the frame's edge; the rest of the
    // view lies over the plain surface the timeline paints.
    const QWidget* view = parentWidget();
    if (!view) return {};
    const QRect visible = QRect(mapFrom(view, QPoint(0, 0)), view->size()).intersected(rect());
    return visible.adjusted(int(margin), 0, -int(margin), 0).intersected(QRect(int(margin), 0, int(std::ceil(editor_->contentWidth())), height()));
}

// save/restore keeps the translation local, so callers keep widget coordinates. The ruler belongs
// to the clip row.
void LaneStack::paintRows(QPainter& painter, double fromX, double toX, bool clipRow, bool speedRow, bool zoomRow,
                          std::optional<std::size_t> hoveredSeam) {
    painter.save();
    painter.translate(laneLeft(), 0);
    const LanePaint paint{scene_, tiles_, model_->selection(), pps(), editor_->contentWidth(), fromX, toX, hoveredSeam};
    if (clipRow) {
        paintRuler(painter, paint, scaleTotal(scene_.outputDuration));
        paintClipLane(painter, paint);
    }
    if (speedRow || zoomRow) paintBlockLanes(painter, paint, speedRow, zoomRow);
    painter.restore();
}

// `held` is the exposed part that the band pictures supply; everything else in `exposed` is
// painted straight.
void LaneStack::paintLanes(QPainter& painter, const QRect& exposed) {
    const double ratio = painter.device()->devicePixelRatioF();
    const QRect area = cachedArea();
    // A picture whose pixels would not fall on the screen's cannot be copied as it is.
    const bool aligned = std::abs(area.left() * ratio - std::round(area.left() * ratio)) < 1e-9;
    const QRect held = aligned ? area.intersected(exposed) : QRect();
    // What lies outside the pictures is painted straight.
    for (const QRect& part : {QRect(QPoint(exposed.left(), exposed.top()), QPoint(held.isEmpty() ? exposed.right() : held.left() - 1, exposed.bottom())),
                              held.isEmpty() ? QRect() : QRect(QPoint(held.right() + 1, exposed.top()), exposed.bottomRight())}) {
        if (part.isEmpty()) continue;
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        // Rows are chosen by the part's vertical extent. A part ending above `clipBandBottom`
        // paints only the clip row.
        paintRows(painter, part.left() - laneLeft(), part.right() + 1 - laneLeft(), part.top() < clipBandBottom,
                  part.bottom() >= clipBandBottom, part.bottom() >= speedBandBottom, hoveredSeam_);
        painter.restore();
    }
    if (held.isEmpty()) return;
    const QColor background = Theme::surface.resolved();
    // The band pictures are drawn across the whole cached area, not only the exposed part.
    const double fromX = area.left() - laneLeft();
    const double toX = area.right() + 1 - laneLeft();
    const int appearance = int(Theme::appearance());
    const EditorSelection& selection = model_->selection();
    const double p = pps();
    const double width = editor_->contentWidth();
    // The clip row's picture is painted without the hovered seam, which is painted straight over
    // it, so moving over the seams does not paint the whole row again.
    clipBand_.paint(painter,
                    {clipRevision_ ^ (tiles_.revision() << 32), selection, p, width, area, ratio, appearance, lead_},
                    held, background,
                    [&](QPainter& inner) { paintRows(inner, fromX, toX, true, false, false, std::nullopt); });
    speedBand_.paint(painter, {speedRevision_, selection, p, width, area, ratio, appearance, lead_}, held, background,
                     [&](QPainter& inner) { paintRows(inner, fromX, toX, false, true, false, std::nullopt); });
    zoomBand_.paint(painter, {zoomRevision_, selection, p, width, area, ratio, appearance, lead_}, held, background,
                    [&](QPainter& inner) { paintRows(inner, fromX, toX, false, false, true, std::nullopt); });
    // The hovered seam is left out of the clip picture. Here its label span, clipped to `held`, is
    // cleared to the background and the clip row is painted again with the seam hovered.
    if (hoveredSeam_ && *hoveredSeam_ < scene_.cuts.size()) {
        const double x = scene_.cuts[*hoveredSeam_].at * p + laneLeft();
        const QRect around = QRectF(x - seamLabelReach, 0, 2 * seamLabelReach, clipBandBottom).toAlignedRect().intersected(held);
        if (!around.isEmpty()) {
            painter.save();
            painter.setClipRect(around, Qt::IntersectClip);
            painter.fillRect(around, background);
            paintRows(painter, around.left() - laneLeft(), around.right() + 1 - laneLeft(), true, false, false,
                      hoveredSeam_);
            painter.restore();
        }
    }
}

// A zero-width stretch at the pointer's output time finds the candidates. A block counts only if
// it has a view, and its hit width is the view's width, not its output span.
std::optional<LaneBlock> LaneStack::blockAt(const BlockIndex& index, bool speed, double x) const {
    const double p = pps();
    const auto [first, last] = index.range(x / p, x / p);
    // The last drawn lies on top.
    for (std::size_t i = last; i-- > first;) {
        const LaneBlock& block = index.blocks()[i];
        const auto view = speed ? speedBlockView(block, model_->selection(), p) : zoomBlockView(block, model_->selection(), p);
        const double left = block.from * p;
        if (view && x >= left && x <= left + view->width) return block;
    }
    return std::nullopt;
}

// Order matters: the ruler first, then the clip row with the badge rise above it, then the speed
// lane, then the zoom lane. A point outside all of them returns the default target.
LaneTarget LaneStack::targetAt(QPointF point) const {
    using Kind = LaneTarget::Kind;
    const double x = point.x();
    const double y = point.y();
    const double p = pps();
    if (y < 0) return {};
    // The ruler also answers in the left margin, where the playhead's knob may sit at time zero.
    if (y < ruler && x >= -margin) return {Kind::ruler};
    if (y >= clipTop - seamBadgeRise && y < clipTop + strip) {
        if (y >= clipTop) {
            // Handles are only checked inside the clip row proper, and they win over a seam
            // beneath them; in the badge rise only seams count.
            if (x >= 0 && x < handleWidth) return {Kind::startHandle};
            const double end = endHandleX(scene_, p);
            if (x >= end && x < end + handleWidth) return {Kind::endHandle};
        }
        // The first cut within half a seam width of the pointer wins.
        const auto [first, last] = scene_.cutsIn((x - seamWidth / 2) / p, (x + seamWidth / 2) / p);
        for (std::size_t i = first; i < last; ++i)
            if (std::abs(scene_.cuts[i].at * p - x) <= seamWidth / 2) return {Kind::seam, i};
        if (y >= clipTop) return {Kind::clipLane};
        return {};
    }
    for (const bool speed : {true, false}) {
        const double top = speed ? speedTop : zoomTop;
        if (y < top || y >= top + lane) continue;
        const BlockIndex& index = speed ? scene_.speed : scene_.zoom;
        // The selected block's grips reach a little beyond it.
        const double reach = 2 * BlockView::gripWidth;
        const auto [first, last] = index.range((x - reach) / p, (x + reach) / p);
        for (std::size_t i = first; i < last; ++i) {
            const LaneBlock& block = index.blocks()[i];
            const auto view = speed ? speedBlockView(block, model_->selection(), p) : zoomBlockView(block, model_->selection(), p);
            if (!view || !view->hasGrips()) continue;
            for (const bool left : {true, false}) {
                const QRectF area = view->gripArea(left).translated(block.from * p, top);
                if (area.contains(QPointF(x, y))) return {speed ? Kind::speedGrip : Kind::zoomGrip, i, left};
            }
        }
        if (const auto block = blockAt(index, speed, x)) {
            const auto& blocks = index.blocks();
            // `blockAt` returns a copy, so its position in `blocks()` is found again by id. This
            // is the index that `begin` reads.
            const auto found = std::find_if(blocks.begin(), blocks.end(), [&](const LaneBlock& b) { return b.id == block->id; });
            return {speed ? Kind::speedBlock : Kind::zoomBlock, std::size_t(found - blocks.begin())};
        }
        return {speed ? Kind::speedLane : Kind::zoomLane};
    }
    return {};
}

void LaneStack::begin(QPointF lanePoint, QPointF global) {
    // A click on the timeline gives the keys back to the editor.
    if (QWidget* focus = QApplication::focusWidget(); focus && editor_->isAncestorOf(focus)) focus->clearFocus();
    // The cut or block is copied now, because a scene rebuilt during the drag may reorder or drop
    // it.
    Press press{targetAt(lanePoint), std::nullopt, std::nullopt, lanePoint, global};
    using Kind = LaneTarget::Kind;
    switch (press.target.kind) {
    case Kind::seam: press.cut = scene_.cuts[press.target.index].range; break;
    case Kind::speedGrip:
    case Kind::speedBlock: press.block = scene_.speed.blocks()[press.target.index]; break;
    case Kind::zoomGrip:
    case Kind::zoomBlock: press.block = scene_.zoom.blocks()[press.target.index]; break;
    default: break;
    }
    press_ = press;
    if (press.target.kind == Kind::ruler) {
        // The ruler seeks from the first touch on.
        press_->dragging = true;
        seekTo(lanePoint.x());
    }
}

void LaneStack::moveTo(QPointF global) {
    if (!press_) return;
    // Distance is measured in screen coordinates, so a lead that shifts the lanes during a start
    // trim does not feed back into the drag.
    const QPointF moved = global - press_->global;
    if (!press_->dragging) {
        const LaneTarget& target = press_->target;
        // Targets that neither grip nor select a range get a slop of -1 and never drag. A move of
        // (3, 3), about 4.24 pixels, starts a range drag but not a grip drag.
        const double slop = target.isHandle() || target.isGrip() ? gripSlop : target.selectsRange() ? rangeSlop : -1;
        if (slop < 0 || std::hypot(moved.x(), moved.y()) < slop) return;
        press_->dragging = true;
    }
    dragBy(moved.x());
}

// Only the horizontal distance from the press point matters.
void LaneStack::dragBy(double dx) {
    using Kind = LaneTarget::Kind;
    const LaneTarget& target = press_->target;
    switch (target.kind) {
    case Kind::ruler: seekTo(press_->lanePoint.x() + dx); break;
    case Kind::startHandle: trim(true, dx); break;
    case Kind::endHandle: trim(false, dx); break;
    case Kind::speedGrip:
    case Kind::zoomGrip: moveEdge(dx); break;
    default:
        if (target.selectsRange()) selectRange(press_->lanePoint.x(), press_->lanePoint.x() + dx);
        break;
    }
}

void LaneStack::finish() {
    if (!press_) return;
    const Press press = *press_;
    // Cleared before anything else, so no gesture stays active whatever follows.
    press_.reset();
    // The lanes return to their place, so the whole widget is repainted.
    if (lead_ != 0) {
        lead_ = 0;
        update();
    }
    using Kind = LaneTarget::Kind;
    if (!press.dragging) {
        // `click` reads `press_`, so it is put back for the call only.
        press_ = press;
        click();
        press_.reset();
        return;
    }
    switch (press.target.kind) {
    case Kind::startHandle:
    case Kind::endHandle:
    // The flag matches the one the drag passed to `holdOrigin`: true for trims and speed edges,
    // false for zoom edges.
    case Kind::speedGrip: editor_->releaseOrigin(true); break;
    case Kind::zoomGrip: editor_->releaseOrigin(false); break;
    default:
        if (press.target.selectsRange()) {
            const auto* range = std::get_if<TimeRange>(&model_->selection().value);
            // A range under 0.1 s, for example from a four-pixel wobble, is dropped rather than
            // kept.
            if (range && range->end - range->start < shortestRange) model_->setSelection(EditorSelection::none());
        }
        break;
    }
}

void LaneStack::click() {
    using Kind = LaneTarget::Kind;
    switch (press_->target.kind) {
    case Kind::startHandle:
    case Kind::endHandle:
    // A click on a handle without dragging acts as a click on the clip lane.
    case Kind::clipLane: clipClick(press_->lanePoint.x()); break;
    case Kind::seam:
        // Uses the cut copied at the press, not the scene's current list.
        model_->restoreCuts(*press_->cut);
        model_->setSelection(EditorSelection::none());
        break;
    case Kind::speedGrip:
    case Kind::speedBlock: selectBlock(true, *press_->block); break;
    case Kind::zoomGrip:
    case Kind::zoomBlock: selectBlock(false, *press_->block); break;
    default: break;
    }
}

void LaneStack::clipClick(double x) {
    // The click's output time is clamped at 0 and then mapped to source time. A second click on a
    // piece that is already selected clears the selection.
    const double output = std::max(0.0, x) / pps();
    model_->seek(output);
    const double source = std::clamp(scene_.plan.sourceTime(output), 0.0, model_->info().duration);
    const auto piece = scene_.pieceAt(source);
    if (!piece) {
        model_->setSelection(EditorSelection::none());
        return;
    }
    const TimeRange range = scene_.pieces[*piece].range;
    const auto* current = std::get_if<TimeRange>(&model_->selection().value);
    const bool same = current && current->start == range.start && current->end == range.end;
    model_->setSelection(same ? EditorSelection::none() : EditorSelection::range(range));
}

void LaneStack::selectBlock(bool speed, const LaneBlock& block) {
    if (speed) {
        model_->setSelection(EditorSelection::speed(block.id));
        return;
    }
    model_->setSelection(EditorSelection::zoom(block.id));
    // The seek lands 0.05 s after the block's start, clamped to the clip, and is mapped through
    // the model's current plan.
    const double source = std::min(std::max(block.start + zoomSeekInset, 0.0), model_->info().duration);
    model_->seek(model_->plan().outputTime(source));
}

// Points left of the lanes seek to 0.
void LaneStack::seekTo(double x) { model_->seek(std::max(0.0, x) / pps()); }

// Both ends are mapped to source seconds through the scene's plan and put in order, so dragging
// leftward works. At 100 px per second, x 300 to 100 covers output 1 s to 3 s.
void LaneStack::selectRange(double fromX, double toX) {
    const double duration = model_->info().duration;
    const double lo = std::min(fromX, toX);
    const double hi = std::max(fromX, toX);
    const double a = std::clamp(scene_.plan.sourceTime(std::max(0.0, lo) / pps()), 0.0, duration);
    const double b = std::clamp(scene_.plan.sourceTime(std::max(0.0, hi) / pps()), 0.0, duration);
    model_->setSelection(EditorSelection::range(TimeRange(std::min(a, b), std::max(a, b))));
}

void LaneStack::trim(bool start, double dx) {
    const Project& project = model_->project();
    const double duration = model_->info().duration;
    const double p = pps();
    if (start) {
        // The origin is taken once per drag key, so `dx` is always measured against the clip as it
        // was at the press.
        const DragOrigin& origin = editor_->holdOrigin(trimStartKey, project.trimStart, 0, true);
        // Right: the clip loses as much as the pointer travelled from its start; left, where
        // nothing is shown yet, the move is linear in source seconds.
        const double value = dx >= 0 ? origin.clip.sourceTime(dx / p) : std::max(0.0, origin.a + dx / p);
        // Keeps at least `Edits::shortestTrimmedClip` between the start and the end.
        const double limit = project.trimEnd.value_or(duration) - Edits::shortestTrimmedClip;
        Edits::trimStart(*model_, value, limit);
        return;
    }
    const DragOrigin& origin = editor_->holdOrigin("trimEnd", 0, project.trimEnd.value_or(duration), true);
    // Left: the clip loses as much as the pointer travelled from its end; right, beyond what is
    // shown, the move is linear in source seconds.
    const double value = dx <= 0 ? origin.clip.sourceTime(std::max(0.0, origin.clip.outputDuration() + dx / p))
                                 : std::min(origin.b + dx / p, duration);
    Edits::trimEnd(*model_, value);
}

double LaneStack::startTrimLead() const {
    // Non-zero only during an actual drag of the start handle whose origin is still the trim-start
    // one.
    if (!press_ || !press_->dragging || press_->target.kind != LaneTarget::Kind::startHandle) return 0;
    const auto& origin = editor_->origin();
    if (!origin || origin->key != trimStartKey) return 0;
    // What the clip shown has lost from its start since the drag began, measured as the drag
    // measures the pointer; nothing while the drag adds to the clip instead.
    return std::max(0.0, origin->clip.outputTime(scene_.plan.sourceTime(0))) * pps();
}

void LaneStack::moveEdge(double dx) {
    const bool speed = press_->target.kind == LaneTarget::Kind::speedGrip;
    const bool left = press_->target.left;
    const Uuid& id = press_->block->id;
    // One key per lane, side and block, so each grip holds its own origin.
    const std::string key = std::string(speed ? "s-" : "z-") + (left ? "l-" : "r-") + id.string();
    // The block as it is now: its ends are what a drag taking its origin starts from.
    double a = press_->block->start;
    double b = press_->block->end;
    if (speed) {
        // The model's current ends are preferred; the press copy is used if the block is gone.
        if (const auto block = model_->speedBlock(id)) a = block->start, b = block->end;
    } else if (const auto block = model_->zoomBlock(id)) {
        a = block->start, b = block->end;
    }
    const DragOrigin& origin = editor_->holdOrigin(key, a, b, speed);
    const double edge = left ? origin.a : origin.b;
    // The edge moves in the origin's output seconds. An edge at output 4 s dragged -50 px at 100
    // px per second lands at output 3.5 s, clamped at 0, then mapped back to source.
    const double t = origin.lookup.sourceTime(std::max(0.0, origin.lookup.outputTime(edge) + dx / pps()));
    if (speed) {
        Edits::speedEdge(*model_, id, left, t);
    } else {
        Edits::zoomEdge(*model_, id, left, t);
    }
}

void LaneStack::hover(QPointF point) {
    const LaneTarget target = targetAt(point);
    // During a press the cursor is left as it is.
    if (target.isHandle() || target.isGrip()) {
        setCursor(Qt::SizeHorCursor);
    } else if (!press_) {
        unsetCursor();
    }
    const std::optional<std::size_t> seam =
        target.kind == LaneTarget::Kind::seam ? std::optional(target.index) : std::nullopt;
    if (seam == hoveredSeam_) return;
    // Only the label spans of the old and new seams are repainted, not the whole row.
    for (const auto& s : {hoveredSeam_, seam})
        if (s && *s < scene_.cuts.size()) {
            const double x = scene_.cuts[*s].at * pps();
            updateLaneSpan(x - seamLabelReach, x + seamLabelReach, clipTop - seamBadgeRise, clipTop + strip);
        }
    hoveredSeam_ = seam;
}

void LaneStack::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Only the left button starts a gesture.
    begin(lanePoint(event->position()), event->globalPosition());
}

void LaneStack::mouseMoveEvent(QMouseEvent* event) {
    // A move with the button held drags; any other move only hovers.
    if (press_ && (event->buttons() & Qt::LeftButton)) {
        moveTo(event->globalPosition());
        return;
    }
    hover(lanePoint(event->position()));
}

void LaneStack::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // The release position is applied before the gesture ends, so the last move is not lost.
    if (press_) moveTo(event->globalPosition());
    finish();
}

void LaneStack::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPointF point = lanePoint(event->position());
    // On a block, a grip or any other row, the second click starts a fresh press.
    if (targetAt(point).kind != LaneTarget::Kind::zoomLane) {
        // Anything else counts the second click as a click of its own.
        begin(point, event->globalPosition());
        return;
    }
    const double duration = model_->info().duration;
    // The zoom is centred on the clicked source time and clamped to the clip. A centre at 0.5 s
    // gives [0, 2] s.
    const double centre = std::clamp(scene_.plan.sourceTime(std::max(0.0, point.x()) / pps()), 0.0, duration);
    const double lo = std::max(0.0, centre - addedZoomHalf);
    const double hi = std::min(duration, centre + addedZoomHalf);
    model_->addZoom(TimeRange(std::min(lo, hi), std::max(lo, hi)));
    // The held button may still drag out a range.
    press_ = Press{{LaneTarget::Kind::zoomLane}, std::nullopt, std::nullopt, point, event->globalPosition()};
}

void LaneStack::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    // During a drag the cursor and seam label are kept, so the gesture still shows outside the
    // widget.
    if (!press_) {
        unsetCursor();
        setHoveredSeam(std::nullopt);
    }
}

bool LaneStack::event(QEvent* event) {
    // Only tooltips are handled here; every other event goes to QWidget.
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    using Kind = LaneTarget::Kind;
    const LaneTarget target = targetAt(lanePoint(help->pos()));
    QString text;
    switch (target.kind) {
    case Kind::ruler: text = QStringLiteral("Click or drag to move the playhead"); break;
    case Kind::startHandle: text = QStringLiteral("Drag to trim the start"); break;
    case Kind::endHandle: text = QStringLiteral("Drag to trim the end"); break;
    case Kind::seam: {
        const TimeRange& cut = scene_.cuts[target.index].range;
        // Shows the cut's length to one decimal; a 1.26 s cut reads "1.3 s".
        text = QString::asprintf("%.1f s cut here. Click to bring it back.", cut.end - cut.start);
        break;
    }
    case Kind::zoomLane:
    case Kind::zoomBlock:
    case Kind::zoomGrip: text = QStringLiteral("Double-click an empty spot to add a zoom"); break;
    default: break;
    }
    // With no text, any tooltip shown is hidden and the event is ignored; the event still counts
    // as handled.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
}

} // namespace vi::ui::timeline
