#pragma once

#include "RecordCore/Documents/Uuid.h"

#include <QScrollArea>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class AimView;
class LinkButton;
class PanelHeader;
class SliderRow;

// The panel of one zoom block: its span, a still of the recording at the block's middle on
// which a press or drag aims the zoom, the zoom factor, and a button that removes the block.
// The still is read off the GUI thread; one that arrives for another block is dropped. It shows
// the block with its id as the model has it after every change; closing only clears the
// selection.
class ZoomPanel : public QScrollArea {
public:
    static constexpr double lowestZoom = 1.0;
    static constexpr double highestZoom = 4.0;
    // The box the still fits in, in pixels: sharp at twice the panel's width.
    static constexpr int stillWidth = 1000;
    static constexpr int stillHeight = 800;
    // The still may show a frame this much earlier than the block's middle.
    static constexpr double stillTolerance = 0.5;

    ZoomPanel(std::shared_ptr<EditorModel> model, const Uuid& block, QWidget* parent = nullptr);
    ~ZoomPanel() override;

    Uuid block() const { return block_; }
    // Another block in the same panel: the old still stays until the new one arrives.
    void setBlock(const Uuid& block);

    PanelHeader* header() const { return header_; }
    AimView* aimView() const { return aim_; }
    SliderRow* zoomSlider() const { return slider_; }
    LinkButton* removeButton() const { return remove_; }

    // The zoom factor as the slider shows it ("2.0×").
    static QString zoomText(double zoom);

private:
    struct Inbox;
    void refresh();
    void loadStill();

    std::shared_ptr<EditorModel> model_;
    Uuid block_;
    PanelHeader* header_;
    AimView* aim_;
    SliderRow* slider_;
    LinkButton* remove_;
    // Where stills come back to; it goes with the panel, so a late still finds nobody.
    std::shared_ptr<Inbox> inbox_;
};

} // namespace vi::ui
