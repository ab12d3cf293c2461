#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <string>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class Swatch;

// The Background panel's eight gradient backdrops. A tile makes its gradient the background
// (and drops a wallpaper, image or colour that would cover it).
class GradientPage : public QWidget {
public:
    explicit GradientPage(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    Swatch* tile(const std::string& name) const;

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    std::map<std::string, Swatch*> tiles_;
};

} // namespace vi::ui
