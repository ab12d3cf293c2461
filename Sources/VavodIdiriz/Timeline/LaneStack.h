#pragma once

#include "VavodIdiriz/Timeline/BandCache.h"
#include "VavodIdiriz/Timeline/FilmstripTiles.h"
#include "VavodIdiriz/Timeline/LaneScene.h"
#include "VavodIdiriz/Timeline/LaneTarget.h"

#include <QPointF>
#include <QWidget>

#include <memory>
#include <optional>

namespace vi {
class EditorModel;
}

namespace vi::ui {
class TimelineEditor;
}

namespace vi::ui::timeline {

// The four rows of the timeline, the range highlight and the playhead, painted in one pass and
// hit-tested here. Only what is in view is painted: pieces, seams, blocks and ticks are found by
// position, and each row's picture is kept until what it shows changes. It reads the model and its
// editor's scale and sends the user's actions to the model.
class LaneStack : public QWidget {
    Q_OBJECT

public:
    // Room on either side of the lanes, so the playhead's knob at either end is not cut off.
    static constexpr double margin = 8;

    LaneStack(std::shared_ptr<EditorModel> model, TimelineEditor* editor, QWidget* parent = nullptr);

    const LaneScene& scene() const { return scene_; }
    // How far right of their place the lanes are drawn: while the start handle is dragged, by
    // what the clip has lost from its start, so the handle stays under the pointer and the rest
    // of the clip where it was; 0 otherwise.
    double lead() const { return lead_; }
    // The point (widget coordinates) at an x of the lanes and a y of the stack.
    QPoint at(double laneX, double y) const;
    LaneTarget targetAt(QPointF lanePoint) const;

    // Drawn bits that follow the pointer: the hovered seam.
    std::optional<std::size_t> hoveredSeam() const { return hoveredSeam_; }
    // Shows a seam's hover label without a pointer (the pictures).
    void setHoveredSeam(std::optional<std::size_t> seam);

    // The model's plan, project or block lists changed: the scene is placed again (`planChanged`:
    // the plan itself is new, so the filmstrip's tiles may show other moments).
    void rebuildScene(bool planChanged = true);
    // The filmstrip or the crop changed: the tiles are made again.
    void refreshTiles();
    // The playhead moved: only its old and new strips are painted again.
    void timeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    double pps() const;
    QPointF lanePoint(QPointF widgetPoint) const { return {widgetPoint.x() - margin - lead_, widgetPoint.y()}; }
    // Where the lanes' x = 0 lies in the widget.
    double laneLeft() const { return margin + lead_; }
    void updateLaneSpan(double fromX, double toX, double top, double bottom);
    void hover(QPointF lanePoint);
    // The part of the lane stack in view whose background is the timeline's plain surface.
    QRect cachedArea() const;
    void paintLanes(QPainter& painter, const QRect& exposed);
    void paintRows(QPainter& painter, double fromX, double toX, bool clipRow, bool speedRow, bool zoomRow,
                   std::optional<std::size_t> hoveredSeam);

    // Gestures.
    void begin(QPointF lanePoint, QPointF global);
    void moveTo(QPointF global);
    void finish();
    void click();
    void startDrag();
    void dragBy(double dx);
    void seekTo(double laneX);
    void selectRange(double fromX, double toX);
    void trim(bool start, double dx);
    double startTrimLead() const;
    void moveEdge(double dx);
    void selectBlock(bool speed, const LaneBlock& block);
    void clipClick(double laneX);
    std::optional<LaneBlock> blockAt(const BlockIndex& index, bool speed, double x) const;

    std::shared_ptr<EditorModel> model_;
    TimelineEditor* editor_;
    LaneScene scene_;
    FilmstripTiles tiles_;
    double playheadX_ = 0; // where the playhead was last painted, lane coordinates
    double lead_ = 0;
    std::optional<std::size_t> hoveredSeam_;
    // Revisions of what each row shows, raised when a new scene differs there.
    std::uint64_t clipRevision_ = 0;
    std::uint64_t speedRevision_ = 0;
    std::uint64_t zoomRevision_ = 0;
    BandCache clipBand_;
    BandCache speedBand_;
    BandCache zoomBand_;

    struct Press {
        LaneTarget target;
        // What the target was at the press, since a plan arriving meanwhile places the scene anew.
        std::optional<TimeRange> cut;
        std::optional<LaneBlock> block;
        QPointF lanePoint;
        QPointF global;
        bool dragging = false;
    };
    std::optional<Press> press_;
};

} // namespace vi::ui::timeline
