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

class AnyColorRow;
class Swatch;

// The Background panel's solid colours: twelve tiles and, outside the film, "Any color".
class ColorPage : public QWidget {
public:
    static constexpr std::array<const char*, 12> colors{"#0B0F18", "#111827", "#1E293B", "#312E81",
                                                         "#4C1D95", "#831843", "#7C2D12", "#14532D",
                                                         "#F5F5F4", "#E0E7FF", "#FDE68A", "#FFFFFF"};
    static constexpr int spacing = 10;

    explicit ColorPage(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    Swatch* tile(const std::string& color) const;
    // Null in the film.
    AnyColorRow* anyColor() const { return anyColor_; }

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    std::map<std::string, Swatch*> tiles_;
    AnyColorRow* anyColor_ = nullptr;
};

} // namespace vi::ui
