#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QPointer>

#include <memory>

class QMenu;
class QSettings;

namespace vi {
class EditorModel;
}

namespace vi::ui {

class SaveLookDialog;

// The title bar's "Presets" menu: the built-in looks, the user's saved looks ("Yours", read
// afresh each time the menu opens) and "Save this look…". Choosing a look applies its nine
// settings as one undo step; saving asks for a name and stores the current look under it, and
// when the settings cannot be written the dialog says so and keeps the name.
class PresetsMenu : public PaintedControl {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 30;

    PresetsMenu(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent = nullptr);
    ~PresetsMenu() override;

    QMenu* menu() const { return menu_; }
    // Fills the menu as it opens (also for tests and pictures of it).
    void rebuild();
    // Opens the save dialog; the look is saved when it is accepted with a name.
    SaveLookDialog* save();

    QSize sizeHint() const override;

protected:
    void activate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Saves the current look under the name typed; returns what went wrong, empty when nothing did.
    QString saveNamed(const QString& typed);

    std::shared_ptr<EditorModel> model_;
    QSettings& settings_;
    QMenu* menu_;
    QPointer<SaveLookDialog> dialog_;
};

} // namespace vi::ui
