/*
 * Builds the inspector panel for one speed block, found by id, and keeps it in step with the
 * shared EditorModel. The constructor lays out the header, the span row, one chip per entry of
 * speeds and a real-time link, and wires each of them to an edit on the model. refresh() rereads
 * the block on every projectChanged or planChanged and updates the title, span and lit chips. The
 * panel holds a shared_ptr to the model, which keeps the model alive for the panel's whole
 * lifetime.
 */
#include "VavodIdiriz/Inspector/Panels/SpeedPanel.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/LinkButton.h"
#include "VavodIdiriz/DesignSystem/PanelHeader.h"
#include "VavodIdiriz/DesignSystem/SectionLabel.h"
#include "VavodIdiriz/Inspector/Panels/BlockSpan.h"
#include "VavodIdiriz/Inspector/Panels/SpanRow.h"
#include "VavodIdiriz/Inspector/Panels/SpeedChip.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vi::ui {

namespace {

constexpr int padding = 20;
constexpr int spacing = 18;
constexpr int groupSpacing = 8;
constexpr int chipSpacing = 6;

QString titleOf(const SpeedBlock& block) {
    // Any reason other than manual gets the skipped-wait title.
    return block.reason == SpeedSegment::Reason::manual ? QStringLiteral("Fast-forward") : QStringLiteral("Skipped wait");
}

} // namespace

SpeedPanel::SpeedPanel(std::shared_ptr<EditorModel> model, const Uuid& block, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), block_(block) {
    // The block may already be missing here. In that case the header falls back to the manual
    // title, and refresh() leaves it that way.
    const auto shown = model_->speedBlock(block_);
    header_ = new PanelHeader(shown ? titleOf(*shown) : QStringLiteral("Fast-forward"), QString(),
                              [model = model_.get()] { model->setSelection(EditorModel::Selection::none()); });
    span_ = new SpanRow;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(spacing);
    column->addWidget(header_);
    column->addWidget(span_);

    auto* group = new QVBoxLayout;
    group->setSpacing(groupSpacing);
    group->addWidget(new SectionLabel(QStringLiteral("Speed")));
    auto* row = new QHBoxLayout;
    row->setSpacing(chipSpacing);
    for (std::size_t i = 0; i < speeds.size(); ++i) {
        chips_[i] = new SpeedChip(speeds[i]);
        // A stretch of 1 on every chip shares the row's width equally.
        row->addWidget(chips_[i], 1);
        // Each lambda captures its own speed by value, so a click writes that chip's speed.
        connect(chips_[i], &SpeedChip::clicked, this, [this, speed = speeds[i]] { Edits::speedChip(*model_, block_, speed); });
    }
    group->addLayout(row);
    column->addLayout(group);

    realTime_ = new LinkButton(QStringLiteral("play"), QStringLiteral("Play in real time"), Theme::blue);
    // Deleting the speed block lets its span play at the recorded pace.
    connect(realTime_, &LinkButton::clicked, this, [this] { model_->deleteSpeed(block_); });
    column->addWidget(realTime_, 0, Qt::AlignLeft);
    column->addStretch(1);

    connect(model_.get(), &EditorModel::projectChanged, this, &SpeedPanel::refresh);
    connect(model_.get(), &EditorModel::planChanged, this, &SpeedPanel::refresh);
    refresh();
}

// A block that has gone (removed, or undone away) keeps its last face until the panel goes.
void SpeedPanel::refresh() {
    const auto block = model_->speedBlock(block_);
    if (!block) return;
    header_->setTitle(titleOf(*block));
    header_->setDetail(blockSpan(block->start, block->end));
    // The span length is end minus start in source seconds; SpanRow divides it by the speed.
    span_->setSpan(block->end - block->start, block->speed);
    // With litWithin 0.5, a block at 7.7 lights only the 8× chip, since |7.7 − 8| = 0.3. A block
    // at 3 lights no chip, because it is exactly 1 from both 2 and 4.
    for (SpeedChip* chip : chips_) chip->setLit(std::abs(block->speed - chip->speed()) < litWithin);
}

} // namespace vi::ui
