#pragma once

#include "RecordCore/Documents/Uuid.h"

#include <QWidget>

#include <array>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class LinkButton;
class PanelHeader;
class SpanRow;
class SpeedChip;

// The panel of one speed block: whether the user made it or the planner skipped a wait, how
// long its span lasts and plays, a row of speeds that make it a manual block at that speed, and
// a button that removes it so the span plays in real time. It shows the block with its id as
// the model has it after every change; closing only clears the selection.
class SpeedPanel : public QWidget {
public:
    // The speeds offered, in the order shown.
    static constexpr std::array<double, 6> speeds{2, 4, 8, 16, 32, 64};
    // A chip is lit when the block's speed is closer than this to its own.
    static constexpr double litWithin = 0.5;

    SpeedPanel(std::shared_ptr<EditorModel> model, const Uuid& block, QWidget* parent = nullptr);

    Uuid block() const { return block_; }
    PanelHeader* header() const { return header_; }
    SpanRow* spanRow() const { return span_; }
    const std::array<SpeedChip*, speeds.size()>& chips() const { return chips_; }
    LinkButton* realTimeButton() const { return realTime_; }

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    Uuid block_;
    PanelHeader* header_;
    SpanRow* span_;
    std::array<SpeedChip*, speeds.size()> chips_{};
    LinkButton* realTime_;
};

} // namespace vi::ui
