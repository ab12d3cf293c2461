/*
 * Lays out and paints the timeline widget: a label column painted here, the lane stack held either
 * in a scroll area or in a plain holder, and the action bar floating over both. relayout is the
 * one place the scale is worked out. It derives pps and the content width from the widget's width,
 * the plan's output duration, the zoom and any frozen value, then sizes the area and the lanes and
 * places the bar. Model signals drive it, and the scroll bar moves the bar. Drags keep a
 * DragOrigin through holdOrigin and releaseOrigin, which may also freeze pps until the drag ends.
 */
#include "VavodIdiriz/Timeline/TimelineEditor.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/ActionBar.h"
#include "VavodIdiriz/Timeline/LaneStack.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <variant>

namespace vi::ui {

using namespace timeline;

namespace {

constexpr double labelInset = 16;
constexpr double iconBox = 14;
constexpr double iconSide = 11;
constexpr double labelSpacing = 7;
// The action bar's centre keeps this far from either end of the lanes, and stands this far
// below the ruler's top.
constexpr double barEndDistance = 210;
constexpr double barCentreY = 13;

// A copy of the plan in which every hold segment plays at speed 1, so its lookup maps times as if
// each hold lasted as long as its source; the plan is taken by value, so the caller's is
// untouched.
Plan withHoldsAtSourceLength(Plan plan) {
    for (SpeedSegment& segment : plan.segments) {
        if (segment.reason == SpeedSegment::Reason::hold) segment.speed = 1;
    }
    return plan;
}

void paintLaneLabel(QPainter& painter, double top, double rowHeight, const QString& title, const QString& icon) {
    const double centre = top + rowHeight / 2;
    drawIcon(painter, icon, QRectF(labelInset + (iconBox - iconSide) / 2, centre - iconSide / 2, iconSide, iconSide),
             Theme::dim, 1.0, Weight::Medium);
    const QFont font = Theme::font(12, Weight::Semibold);
    // The title gets what is left of the label column after the inset, the icon box and the
    // spacing: 96 − 16 − 14 − 7 = 59 points.
    drawText(painter, QRectF(labelInset + iconBox + labelSpacing, top, labelColumn - labelInset - iconBox - labelSpacing, rowHeight),
             Qt::AlignLeft | Qt::AlignVCenter, title, font, Theme::dim);
}

} // namespace

TimelineEditor::TimelineEditor(std::shared_ptr<EditorModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setFixedHeight(int(timeline::height));
    setMinimumWidth(0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(false);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    plainArea_ = new QWidget(this);
    plainArea_->hide();
    lanes_ = new LaneStack(model_, this);
    scroll_->setWidget(lanes_);
    lanes_->setAutoFillBackground(false);
    bar_ = new ActionBar(model_, lanes_, this);
    bar_->hide();

    EditorModel* m = model_.get();
    connect(m, &EditorModel::planChanged, this, [this] {
        // The scene is rebuilt before relayout because placeActionBar reads the bar's position
        // from the scene's plan.
        lanes_->rebuildScene(true);
        relayout();
    });
    connect(m, &EditorModel::projectChanged, this, [this] {
        lanes_->rebuildScene(false);
        relayout();
        lanes_->refreshTiles();
    });
    connect(m, &EditorModel::timeChanged, lanes_, &LaneStack::timeChanged);
    connect(m, &EditorModel::selectionChanged, this, [this] {
        lanes_->update();
        placeActionBar();
    });
    connect(m, &EditorModel::filmstripChanged, lanes_, &LaneStack::refreshTiles);
    connect(m, &EditorModel::timelineZoomChanged, this, &TimelineEditor::relayout);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TimelineEditor::placeActionBar);
    relayout();
}

TimelineEditor::~TimelineEditor() = default;

QSize TimelineEditor::sizeHint() const { return {948, int(timeline::height)}; }

void TimelineEditor::setScrolls(bool scrolls) {
    if (scrolls == scrolls_) return;
    scrolls_ = scrolls;
    if (scrolls) {
        scroll_->setWidget(lanes_);
        scroll_->show();
        plainArea_->hide();
    } else {
        // takeWidget removes the lanes from the scroll area without deleting them, so they can be
        // reparented into the plain area.
        scroll_->takeWidget();
        lanes_->setParent(plainArea_);
        lanes_->show();
        scroll_->hide();
        plainArea_->show();
    }
    // Raising keeps the bar above whichever area now holds the lanes.
    bar_->raise();
    relayout();
}

const TimelineEditor::DragOrigin& TimelineEditor::holdOrigin(const std::string& key, double a, double b, bool freeze) {
    // A new origin is taken only when none is held or the key differs; later calls with the same
    // key return the first one, with its a, b and lookups, so every change of a drag measures from
    // its start. `freeze` counts only when the origin is taken.
    if (!origin_ || origin_->key != key) {
        const Plan& plan = model_->plan();
        // Two lookups: one of the plan as it is, and one with its holds at source length.
        origin_ = DragOrigin{key, PlanLookup(plan), PlanLookup(withHoldsAtSourceLength(plan)), a, b};
        if (freeze) frozenPPS_ = pps_;
    }
    return *origin_;
}

void TimelineEditor::releaseOrigin(bool thaw) {
    origin_.reset();
    // Without `thaw`, a frozen scale stays in effect; relayout runs only when a frozen value is
    // really dropped.
    if (thaw && frozenPPS_) {
        frozenPPS_.reset();
        relayout();
    }
}

QPointF TimelineEditor::laneOrigin() const {
    const QPoint inArea = lanes_->mapTo(this, QPoint(0, 0));
    // The stack's margin and lead are added to where its widget sits in this widget; while
    // scrolling, that position follows the scroll offset, so the origin moves with the lanes.
    return QPointF(inArea.x() + LaneStack::margin + lanes_->lead(), inArea.y());
}

void TimelineEditor::relayout() {
    const double w = lanesWidth(width());
    const double total = scaleTotal(model_->plan().outputDuration());
    const double pps = timeline::pointsPerSecond(w, total, model_->timelineZoom(), frozenPPS_ ? &*frozenPPS_ : nullptr);
    const double content = timeline::contentWidth(w, total, pps);
    // Compared with the last relayout's values: the lanes are repainted here only when the scale
    // or the content width changed.
    const bool scaleChanged = pps != pps_ || content != contentWidth_;
    pps_ = pps;
    contentWidth_ = content;
    // The lane area, widened by the lane stack's margins so the playhead's knob shows at the ends.
    const QRect area(int(labelColumn + leadingInset - LaneStack::margin), int(topInset),
                     std::max(0, int(std::ceil(w + 2 * LaneStack::margin))),
                     int(timeline::height - topInset - bottomInset));
    scroll_->setGeometry(area);
    plainArea_->setGeometry(area);
    // The scroll bar is offered only while zoomed in.
    scroll_->setHorizontalScrollBarPolicy(model_->timelineZoom() > 1 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The lanes are as wide as the content plus the lead and both margins, rounded up to whole
    // points.
    lanes_->resize(int(std::ceil(content + lanes_->lead() + 2 * LaneStack::margin)), int(rowsHeight));
    if (scaleChanged) lanes_->update();
    update();
    placeActionBar();
}

void TimelineEditor::placeActionBar() {
    const auto* range = std::get_if<TimeRange>(&model_->selection().value);
    if (!range) {
        bar_->hide();
        return;
    }
    const PlanLookup& plan = lanes_->scene().plan;
    const double x1 = plan.outputTime(range->start) * pps_;
    const double x2 = plan.outputTime(range->end) * pps_;
    // The length is passed in output seconds.
    bar_->setRange(*range, plan.outputTime(range->end) - plan.outputTime(range->start));
    // The centre is clamped to [210, contentWidth − 210]; when the content is narrower than 420,
    // the upper bound is raised to 210. E.g. content 1000 and a range at 950–990 points: the
    // midpoint 970 becomes 790.
    const double centre = std::min(std::max((x1 + x2) / 2, barEndDistance), std::max(barEndDistance, contentWidth_ - barEndDistance));
    const QPointF origin = laneOrigin();
    bar_->centreOn(QPointF(origin.x() + centre, origin.y() + barCentreY));
    // Lower it just enough to lie whole inside the timeline.
    const QRectF bar = bar_->barRect().translated(bar_->pos());
    if (bar.top() < 0) bar_->move(bar_->x(), bar_->y() + int(std::ceil(-bar.top())));
    bar_->show();
    bar_->raise();
}

void TimelineEditor::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void TimelineEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // h = 214 − 8 = 206: the divider stops at the bottom inset.
    const double h = timeline::height - bottomInset;
    painter.fillRect(QRectF(0, 0, width(), timeline::height), Theme::surface.resolved());
    painter.fillRect(QRectF(0, 0, width(), 1), Theme::line.resolved());
    painter.fillRect(QRectF(labelColumn - 1, topInset, 1, h - topInset), Theme::line.resolved());
    const QFont mono = Theme::mono(11, Weight::Semibold);
    // The output's total length stands in the ruler's row of the label column.
    drawText(painter, QRectF(labelInset, topInset, labelColumn - labelInset, ruler), Qt::AlignLeft | Qt::AlignVCenter,
             clock(model_->plan().outputDuration()), mono, Theme::faint);
    // Each label is placed topInset lower than its lane's top, to line up with the lane area,
    // which starts topInset down.
    paintLaneLabel(painter, topInset + clipTop, strip, QStringLiteral("Clip"), QStringLiteral("film"));
    paintLaneLabel(painter, topInset + speedTop, lane, QStringLiteral("Speed"), QStringLiteral("forward.fill"));
    paintLaneLabel(painter, topInset + zoomTop, lane, QStringLiteral("Zoom"), QStringLiteral("plus.magnifyingglass"));
}

} // namespace vi::ui
