#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class CropButton;
class FormatPillGroup;

// The row above the player: the four output formats as pills with the project's one selected
// (a stored format that names none shows 16:9), and "Crop". A pill writes the project's format
// as one undo step (the selected pill writes nothing new, so it records nothing); Crop calls
// `crop` and changes nothing itself.
class FormatBar : public QWidget {
public:
    static constexpr int height = 58;
    static constexpr int spacing = 12;

    FormatBar(std::shared_ptr<EditorModel> model, std::function<void()> crop, QWidget* parent = nullptr);

    FormatPillGroup* pills() const { return pills_; }
    CropButton* cropButton() const { return crop_; }

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    FormatPillGroup* pills_;
    CropButton* crop_;
};

} // namespace vi::ui
