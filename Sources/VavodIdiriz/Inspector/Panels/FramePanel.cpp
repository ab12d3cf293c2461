/*
 * Builds the Frame section as a column with two groups. The Frame group holds sliders for padding,
 * corner radius and shadow, and each slider's edit goes through one Edits call. The Crop group
 * holds the crop editor inside a well, with a hint below it. Both groups have reset actions.
 * refresh pushes the project's values back into the sliders on every projectChanged and once at
 * construction, and shows the crop reset only while a crop is set.
 */
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/DesignSystem/PanelNote.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/CropEditor.h"
#include "VavodIdiriz/Inspector/Panels/CropWell.h"
#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <QVBoxLayout>

namespace vi::ui {

FramePanel::FramePanel(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    EditorModel& editor = *model_;

    frameGroup_ = new PanelGroup(QStringLiteral("Frame"), [&editor] { Edits::resetFrame(editor); });
    padding_ = new SliderField(QStringLiteral("Padding"), 0, paddingMax, paddingStep, &percentText);
    // Corner values are fractions, so they are shown as pixels of a frame cornerBase wide.
    radius_ = new SliderField(QStringLiteral("Corners"), 0, radiusMax, radiusStep,
                              [](double value) { return pixelText(value, cornerBase); });
    shadow_ = new SliderField(QStringLiteral("Shadow"), ProjectRanges::shadow.low, ProjectRanges::shadow.high, shadowStep, &percentText);
    connect(padding_, &SliderField::valueEdited, this, [&editor](double v) { Edits::padding(editor, v); });
    connect(radius_, &SliderField::valueEdited, this, [&editor](double v) { Edits::radius(editor, v); });
    connect(shadow_, &SliderField::valueEdited, this, [&editor](double v) { Edits::shadow(editor, v); });
    for (SliderField* slider : {padding_, radius_, shadow_}) frameGroup_->addWidget(slider);
    column->addWidget(frameGroup_);

    cropGroup_ = new PanelGroup(QStringLiteral("Crop"), [&editor] { Edits::resetCrop(editor); });
    // The editor gets the same model pointer, so it shares the project with this panel.
    crop_ = new CropEditor(model_);
    // Adding the editor to the well's layout reparents it into the well.
    cropGroup_->addWidget(new CropWell(crop_));
    cropGroup_->addWidget(new PanelNote(QStringLiteral(
        "Drag the corners to cut away the panel, the tray or anything that doesn't belong in the video.")));
    column->addWidget(cropGroup_);
    column->addStretch(1);

    connect(model_.get(), &EditorModel::projectChanged, this, &FramePanel::refresh);
    refresh();
}

void FramePanel::refresh() {
    const Project& project = model_->project();
    padding_->setValue(project.padding);
    radius_->setValue(project.radius);
    shadow_->setValue(project.shadow);
    // The reset button may be absent, hence the null check. When it exists, it is hidden while
    // project.crop is empty, since there is nothing to reset.
    if (QWidget* reset = cropGroup_->titleRow()->resetButton()) reset->setVisible(project.crop.has_value());
}

} // namespace vi::ui
