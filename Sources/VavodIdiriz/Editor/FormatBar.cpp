/*
 * Builds a centred row of the format pills, a divider and the Crop button, and keeps the selected
 * pill matched to the model's project format. A picked pill writes its raw value through
 * Edits::format, and each projectChanged reselects from the project. The selection therefore
 * follows the model, not the click.
 */
#include "VavodIdiriz/Editor/FormatBar.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/Editor/BarDivider.h"
#include "VavodIdiriz/Editor/CropButton.h"
#include "VavodIdiriz/Editor/FormatPillGroup.h"

#include <QHBoxLayout>

namespace vi::ui {

FormatBar::FormatBar(std::shared_ptr<EditorModel> model, std::function<void()> crop, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), pills_(new FormatPillGroup), crop_(new CropButton) {
    setObjectName(QStringLiteral("formatBar"));
    setFixedHeight(height);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch(1);
    row->addWidget(pills_, 0, Qt::AlignVCenter);
    row->addWidget(new BarDivider, 0, Qt::AlignVCenter);
    row->addWidget(crop_, 0, Qt::AlignVCenter);
    row->addStretch(1);

    connect(pills_, &FormatPillGroup::picked, this, [this](OutputFormat format) {
        Edits::format(*model_, std::string(format.rawValue()));
    });
    connect(crop_, &CropButton::clicked, this, [crop = std::move(crop)] {
        if (crop) crop();
    });
    connect(model_.get(), &EditorModel::projectChanged, this, [this] { refresh(); });
    // Selects the project's current format once, before any change arrives.
    refresh();
}

void FormatBar::refresh() {
    // A stored format that fromRawValue does not recognise shows as youtube.
    pills_->select(OutputFormat::fromRawValue(model_->project().format).value_or(OutputFormat::youtube));
}

} // namespace vi::ui
