/*
 * Builds the Smart edits panel. The first group holds a stats box and two switch-and-cap pairs; a
 * Camera motion group holds one tile per entry in motions. Each control writes straight to the
 * model through Edits. The model's projectChanged and planChanged signals call refresh, which
 * reads the project back into every control. When the project gains or loses manual speed or zoom
 * blocks, refresh rebuilds the first group so its title gains or drops "Back to automatic", then
 * chains the tab order again.
 */
#include "VavodIdiriz/Inspector/Panels/AutoPanel.h"

#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/AutoStats.h"
#include "VavodIdiriz/Inspector/Panels/TabChain.h"
#include "VavodIdiriz/Inspector/Panels/TileFace.h"
#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vi::ui {

namespace {

constexpr double slowestCap = ProjectRanges::maxSpeed.low;
constexpr double fastestCap = ProjectRanges::maxSpeed.high;
constexpr double speedStep = 1;
constexpr double widestCap = ProjectRanges::maxZoom.low;
constexpr double closestCap = ProjectRanges::maxZoom.high;
constexpr double zoomStep = 0.05;
constexpr int motionTileHeight = 96;
constexpr int tileSpacing = 8;

QString skipDetail(const std::optional<InputLog>& log) {
    // A missing keysTracked counts as false, which selects the plain explanation.
    if (log && log->keysTracked.value_or(false)) return QStringLiteral("Waits play fast under a ▶▶ pill, with a real-time clock");
    return QStringLiteral("Still screens play fast. Record with Agent mode on to also speed through agent work");
}

} // namespace

AutoPanel::AutoPanel(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    // The lambdas hold this reference; model_ keeps the model alive as long as the panel, and each
    // connection has the panel as its context.
    EditorModel& m = *model_;
    stats_ = new AutoStats;
    skip_ = new SwitchRow(QStringLiteral("Skip the wait"), skipDetail(m.log()));
    speedCap_ = new SliderField(QStringLiteral("Closest speed"), slowestCap, fastestCap, speedStep,
                                [](double v) { return wholeText(v, QStringLiteral("×")); });
    follow_ = new SwitchRow(QStringLiteral("Follow the action"), QStringLiteral("Zooms where the screen changes; ignores spinners and timers"));
    zoomCap_ = new SliderField(QStringLiteral("Closest zoom"), widestCap, closestCap, zoomStep, [](double v) { return timesText(v); });

    // These handlers only edit the model; the controls are set back from the project by refresh.
    connect(skip_, &SwitchRow::changed, this, [&m](bool on) { Edits::skipWaiting(m, on); });
    connect(follow_, &SwitchRow::changed, this, [&m](bool on) { Edits::followAction(m, on); });
    connect(speedCap_, &SliderField::valueEdited, this, [&m](double v) { Edits::maxSpeed(m, v); });
    connect(zoomCap_, &SliderField::valueEdited, this, [&m](double v) { Edits::maxZoom(m, v); });

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    buildGroup(m.project().speedBlocks.has_value() || m.project().zoomBlocks.has_value());

    auto* motionGroup = new PanelGroup(QStringLiteral("Camera motion"), {}, QStringLiteral("Reset"), this);
    auto* row = new QHBoxLayout;
    row->setSpacing(tileSpacing);
    for (std::size_t i = 0; i < motions.size(); ++i) {
        tiles_[i] = new Tile(motionTileHeight, new TileFace(QString::fromUtf8(motions[i].label), QString::fromUtf8(motions[i].detail)));
        connect(tiles_[i], &Tile::clicked, this, [&m, id = motions[i].id] { Edits::motion(m, id); });
        // The panel watches each tile's resizes and evens out their heights in eventFilter.
        tiles_[i]->installEventFilter(this);
        row->addWidget(tiles_[i], 1, Qt::AlignTop);
    }
    motionGroup->contentLayout()->addLayout(row);

    column_->addWidget(motionGroup);
    column_->addStretch(1);
    // The tiles exist by now, so the first tab chain can include them.
    orderTabs();

    connect(model_.get(), &EditorModel::projectChanged, this, &AutoPanel::refresh);
    connect(model_.get(), &EditorModel::planChanged, this, &AutoPanel::refresh);
    // Fills the controls from the project before the panel is first shown.
    refresh();
}

// A motion tile keeps its height unless a narrow column wraps its detail onto more lines than
// that holds: then both tiles grow, so no word is cut off.
bool AutoPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        int needed = motionTileHeight;
        // Takes the tallest face's needed height at its tile's current width, never below
        // motionTileHeight. If one face needs 110 and the other 96, both tiles become 110.
        for (Tile* tile : tiles_) needed = std::max(needed, static_cast<TileFace*>(tile->content())->neededHeight(tile->width()));
        for (Tile* tile : tiles_) {
            // Only a changed height is set, so the resize this causes finds nothing left to
            // change.
            if (tile->minimumHeight() != needed) tile->setFixedHeight(needed);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The reset control comes and goes with the manual lists, so the group is made again when that
// changes; its controls move over and keep their focus and any drag.
void AutoPanel::buildGroup(bool manual) {
    manual_ = manual;
    EditorModel& m = *model_;
    std::function<void()> reset;
    // Without manual blocks the reset stays empty, so the title gets no reset control.
    if (manual) reset = [&m] { Edits::backToAutomatic(m); };
    auto* group = new PanelGroup(QStringLiteral("Smart edits"), reset, QStringLiteral("Back to automatic"), this);
    // The existing controls are moved into the new group rather than recreated, which is why they
    // keep focus and drags.
    for (QWidget* control : std::initializer_list<QWidget*>{stats_, skip_, speedCap_, follow_, zoomCap_}) group->addWidget(control);
    column_->insertWidget(0, group);
    // At once: a layout shows a new child of a visible panel only on the event loop's next pass,
    // so until then the controls moved into it would read as hidden.
    group->show();
    // The old group goes only after its controls have moved out, so they are not deleted with it.
    if (group_ != nullptr) {
        column_->removeWidget(group_);
        group_->deleteLater();
    }
    group_ = group;
    // tiles_[0] is still null during construction, and the constructor orders the tabs itself once
    // the tiles exist.
    if (tiles_[0] != nullptr) orderTabs();
}

void AutoPanel::orderTabs() {
    chainTabs({backToAutomatic(), skip_, speedCap_, follow_, zoomCap_, tiles_[0], tiles_[1]});
}

// The reset button exists only on a group built with manual set, so it is read only then.
QWidget* AutoPanel::backToAutomatic() const { return manual_ ? group_->titleRow()->resetButton() : nullptr; }

void AutoPanel::refresh() {
    const Project& project = model_->project();
    const bool manual = project.speedBlocks.has_value() || project.zoomBlocks.has_value();
    // The group is rebuilt only when the manual state flips, not on every project change.
    if (manual != manual_) {
        group_->hide();
        buildGroup(manual);
    }
    const Plan& plan = model_->plan();
    // Moves count the steps between shots: three shots make two moves, and an empty plan gives 0
    // rather than -1.
    const int moves = std::max(0, int(plan.shots.size()) - 1);
    stats_->set(model_->info().duration, plan.outputDuration(), model_->skippedCount(), moves);
    skip_->setOn(project.skipWaiting);
    follow_->setOn(project.followAction);
    speedCap_->setValue(project.maxSpeed);
    zoomCap_->setValue(project.maxZoom);
    // A cap shows only while its feature is on and the project has no manual list of that kind.
    speedCap_->setVisible(project.skipWaiting && !project.speedBlocks);
    zoomCap_->setVisible(project.followAction && !project.zoomBlocks);
    // A tile is lit when project.motion equals its id; an unknown motion leaves both tiles off.
    for (std::size_t i = 0; i < motions.size(); ++i) tiles_[i]->setOn(project.motion == motions[i].id);
}

} // namespace vi::ui
