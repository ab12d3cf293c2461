#pragma once

#include "RecordCore/Documents/ProjectRanges.h"

#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class CropEditor;
class PanelGroup;
class SliderField;

// The inspector's Frame section: how far the video sits from the edges, its corners and
// shadow, and the crop. Every control shows the project as it is now and changes it through
// one edit; the crop's reset is offered only while there is a crop.
class FramePanel : public QWidget {
public:
    // The sliders' ranges and steps, in fractions of the output (corners: of a 1920-wide frame).
    static constexpr double paddingMax = ProjectRanges::padding.high;
    static constexpr double paddingStep = 0.005;
    static constexpr double radiusMax = ProjectRanges::radius.high;
    static constexpr double radiusStep = 0.0005;
    static constexpr double shadowStep = 0.01;
    static constexpr double cornerBase = 1920;

    explicit FramePanel(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    PanelGroup* frameGroup() const { return frameGroup_; }
    PanelGroup* cropGroup() const { return cropGroup_; }
    SliderField* paddingSlider() const { return padding_; }
    SliderField* radiusSlider() const { return radius_; }
    SliderField* shadowSlider() const { return shadow_; }
    CropEditor* cropEditor() const { return crop_; }

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    PanelGroup* frameGroup_;
    PanelGroup* cropGroup_;
    SliderField* padding_;
    SliderField* radius_;
    SliderField* shadow_;
    CropEditor* crop_;
};

} // namespace vi::ui
