#pragma once

#include "VavodIdiriz/Editor/EditorKeyMatch.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace vi {
class EditorModel;
}

namespace vi::ui {

// The editor's keyboard shortcuts. While it lives it watches every key press of the
// application (it is an application event filter) and takes the presses the shortcut table
// matches, as long as they are meant for the editor: they reach its window and the editor view
// is showing. Wherever the focus is in that window, a button, a chip or a slider included, the
// table's keys are the editor's; only a text field keeps them while it has the focus, and a
// click elsewhere in the editor or Escape leaves the field. Presses in menus, the popover and
// dialogs (other windows) pass. Taken keys are claimed at ShortcutOverride too, so no shortcut
// of a child steals them.
class EditorKeys : public QObject {
    Q_OBJECT

public:
    // `focusHome` (the player) takes the keyboard focus from a part of the editor that goes
    // away while holding it, rather than Qt handing it on down the Tab chain, maybe into a text
    // field that would then keep Space; and from a text field the user leaves.
    EditorKeys(std::shared_ptr<EditorModel> model, QWidget* editorView, QWidget* focusHome = nullptr);
    ~EditorKeys() override;

    // What the focus widget `focus` of the editor's window is to the shortcuts.
    static EditorFocus focusKind(const QWidget* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shortcut `event` (sent to `receiver`) calls, when the editor should take it.
    std::optional<EditorKeyAction> actionFor(QObject* receiver, const QKeyEvent& event) const;
    void perform(EditorKeyAction action);
    void keepFocusFrom(QObject* hidden);
    void leaveTextFieldOn(QObject* pressed);
    void focusHome();

    std::shared_ptr<EditorModel> model_;
    QPointer<QWidget> editorView_;
    QPointer<QWidget> focusHome_;
};

} // namespace vi::ui
