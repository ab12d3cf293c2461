#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;

namespace vi::ui {

class AccentButton;
class QuietButton;
class TextBlock;

// Asks for the name to save the current look under: "Save this look", a line of explanation,
// a name field and the buttons "Save" (Return) and "Cancel" (Escape). Modal. It saves nothing
// itself: "Save" hands the text typed to its caller, who answers with what went wrong, if
// anything. With no problem the dialog closes (accepted); with one it stays open with the name
// as typed and says what went wrong under the field, so the user can try again or cancel.
class SaveLookDialog final : public QDialog {
public:
    static constexpr int fieldWidth = 240;
    static constexpr int fieldHeight = 24;
    // Wide enough for the explanation on one line; a problem wraps within it.
    static constexpr int textWidth = 400;

    // `save` takes the text typed and returns an empty text, or the problem to show.
    using Save = std::function<QString(const QString& typed)>;

    explicit SaveLookDialog(Save save, QWidget* parent = nullptr);

    QString typedName() const;
    QLineEdit* nameField() const { return name_; }
    AccentButton* saveButton() const { return save_; }
    QuietButton* cancelButton() const { return cancel_; }
    // The problem of the last "Save", hidden while there is none.
    TextBlock* problem() const { return problem_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void trySave();

    Save saveTyped_;
    QLineEdit* name_;
    TextBlock* problem_;
    AccentButton* save_;
    QuietButton* cancel_;
};

} // namespace vi::ui
