/*
 * Builds the Background panel: a segmented control over four pages (wallpaper, gradient, colour,
 * image) and a blur slider. Picking a segment only switches which page is visible; the pages edit
 * the model themselves. Each time the editor shows the panel, it reloads the wallpaper store and
 * turns to the page the project's background implies. projectChanged refreshes the blur alone.
 */
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/ColorPage.h"
#include "VavodIdiriz/Inspector/Panels/GradientPage.h"
#include "VavodIdiriz/Inspector/Panels/ImagePage.h"
#include "VavodIdiriz/Inspector/Panels/WallpaperPage.h"
#include "VavodIdiriz/Inspector/ValueTexts.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr int belowKinds = 4;
// The gradient, colour and image pages sit a little lower than the wallpapers' family labels.
constexpr int pageAbove = 8;

std::vector<SegmentedControl::Option> kindOptions() {
    std::vector<SegmentedControl::Option> options;
    for (BackgroundKind kind : allBackgroundKinds) {
        // Both the label and the value are the kind's name, which the picked handler parses back.
        options.emplace_back(kindName(kind), kindName(kind));
    }
    return options;
}

QWidget* lowered(QWidget* page) {
    // The holder's top margin of pageAbove lowers only the three pages wrapped this way.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, pageAbove, 0, 0);
    column->addWidget(page);
    return holder;
}

} // namespace

BackgroundPanel::BackgroundPanel(std::shared_ptr<EditorModel> model, QWidget* parent)
    : BackgroundPanel(std::move(model), WallpaperStore::shared(), parent) {}

BackgroundPanel::BackgroundPanel(std::shared_ptr<EditorModel> model, WallpaperStore& store, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), store_(store) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The reset also turns to the wallpaper page, because refresh only updates the blur and would
    // leave the page unchanged.
    background_ = new PanelGroup(QStringLiteral("Background"), [this] {
        Edits::resetBackground(*model_);
        setKind(BackgroundKind::wallpaper);
    });
    kinds_ = new SegmentedControl(kindOptions(), segmentHeight);
    connect(kinds_, &SegmentedControl::picked, this, [this](const QVariant& value) {
        // A value that names no kind is ignored.
        if (const auto kind = parseKind(value.toString())) {
            setKind(*kind);
        }
    });
    background_->addWidget(kinds_);
    // Subtracting the layout's spacing makes the gap under the segments add up to belowKinds: 8 +
    // (4 − 8) = 4 px.
    background_->contentLayout()->addSpacing(belowKinds - PanelGroup::spacing);
    wallpapers_ = new WallpaperPage(model_, store_);
    gradients_ = new GradientPage(model_);
    colors_ = new ColorPage(model_);
    image_ = new ImagePage(model_);
    // The order must match allBackgroundKinds, because setKind shows the page at the same index as
    // the kind.
    pages_ = {wallpapers_, lowered(gradients_), lowered(colors_), lowered(image_)};
    for (QWidget* page : pages_) {
        background_->addWidget(page);
    }
    column->addWidget(background_);

    auto* blurGroup = new PanelGroup(QStringLiteral("Blur"));
    blur_ = new SliderField(QStringLiteral("Background blur"), 0, blurLimit, 1,
                            [](double value) { return wholeText(value, QStringLiteral(" px")); });
    connect(blur_, &SliderField::valueEdited, this, [this](double value) { Edits::backgroundBlur(*model_, value); });
    blurGroup->addWidget(blur_);
    column->addWidget(blurGroup);

    connect(model_.get(), &EditorModel::projectChanged, this, &BackgroundPanel::refresh);
    // One page is shown at construction, before any show event picks the project's kind.
    setKind(kind_);
    refresh();
}

void BackgroundPanel::setKind(BackgroundKind kind) {
    kind_ = kind;
    kinds_->setSelected(kindName(kind));
    // Hidden pages take no room.
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setVisible(allBackgroundKinds[i] == kind);
    }
}

// Coming on screen in the editor, not the window coming back from the task bar.
void BackgroundPanel::showEvent(QShowEvent* event) {
    // A page picked by hand survives minimising and restoring; it is reset only when the editor
    // shows the panel again.
    if (!event->spontaneous()) {
        store_.load();
        setKind(kindOf(model_->project()));
    }
    QWidget::showEvent(event);
}

// The blur is the only value the panel itself reads back when the project changes.
void BackgroundPanel::refresh() { blur_->setValue(model_->project().backgroundBlur); }

} // namespace vi::ui
