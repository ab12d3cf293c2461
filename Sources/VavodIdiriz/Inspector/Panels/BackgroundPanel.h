#pragma once

#include "RecordCore/Documents/ProjectRanges.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundKind.h"

#include <QWidget>

#include <array>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class ColorPage;
class GradientPage;
class ImagePage;
class PanelGroup;
class SegmentedControl;
class SliderField;
class WallpaperPage;
class WallpaperStore;

// The inspector's Background section: what lies behind the recording (a built-in wallpaper,
// a gradient, a solid colour or an image of the user's own) on four pages, and how much it is
// blurred. Each time it is shown it opens on the page of what the project uses; after that
// only the user's pick and Reset turn the page.
class BackgroundPanel : public QWidget {
public:
    static constexpr double blurLimit = ProjectRanges::backgroundBlur.high;
    static constexpr int segmentHeight = 32;

    explicit BackgroundPanel(std::shared_ptr<EditorModel> model, WallpaperStore& store, QWidget* parent = nullptr);
    explicit BackgroundPanel(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    BackgroundKind kind() const { return kind_; }
    void setKind(BackgroundKind kind);

    PanelGroup* backgroundGroup() const { return background_; }
    SegmentedControl* kinds() const { return kinds_; }
    WallpaperPage* wallpaperPage() const { return wallpapers_; }
    GradientPage* gradientPage() const { return gradients_; }
    ColorPage* colorPage() const { return colors_; }
    ImagePage* imagePage() const { return image_; }
    SliderField* blurSlider() const { return blur_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    WallpaperStore& store_;
    BackgroundKind kind_ = BackgroundKind::wallpaper;
    PanelGroup* background_;
    SegmentedControl* kinds_;
    WallpaperPage* wallpapers_;
    GradientPage* gradients_;
    ColorPage* colors_;
    ImagePage* image_;
    SliderField* blur_;
    // The four pages' holders, in the order of the kinds.
    std::array<QWidget*, allBackgroundKinds.size()> pages_{};
};

} // namespace vi::ui
