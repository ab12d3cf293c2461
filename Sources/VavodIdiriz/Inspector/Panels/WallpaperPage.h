#pragma once

#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class Swatch;
class TextBlock;
class WallpaperStore;

// The Background panel's built-in wallpapers, by family, each tile showing the store's
// thumbnail (a flat fill until it arrives). A tile makes its wallpaper the background.
class WallpaperPage : public QWidget {
public:
    // The families in the order shown.
    static constexpr std::array<const char*, 4> families{"Space", "Landscape", "Waves", "Glow"};

    WallpaperPage(std::shared_ptr<EditorModel> model, WallpaperStore& store, QWidget* parent = nullptr);

    Swatch* tile(const std::string& id) const;
    // "Preparing wallpapers… 7 of 18" while thumbnails are drawn; hidden otherwise.
    TextBlock* progress() const { return progress_; }

private:
    void refresh();
    void showProgress();

    std::shared_ptr<EditorModel> model_;
    WallpaperStore& store_;
    std::map<std::string, Swatch*> tiles_;
    TextBlock* progress_;
};

} // namespace vi::ui
