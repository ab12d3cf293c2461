#pragma once

#include <QDialog>

class QLineEdit;

namespace vi::ui {

class AccentButton;
class QuietButton;

// Asks for the name to save the current look under: "Save this look", a line of explanation,
// a name field and the buttons "Save" (Return) and "Cancel" (Escape). Modal; it only answers
// with accepted or rejected and the text typed, and saves nothing itself.
class SaveLookDialog final : public QDialog {
public:
    static constexpr int fieldWidth = 240;
    static constexpr int fieldHeight = 24;

    explicit SaveLookDialog(QWidget* parent = nullptr);

    QString typedName() const;
    QLineEdit* nameField() const { return name_; }
    AccentButton* saveButton() const { return save_; }
    QuietButton* cancelButton() const { return cancel_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* name_;
    AccentButton* save_;
    QuietButton* cancel_;
};

} // namespace vi::ui
