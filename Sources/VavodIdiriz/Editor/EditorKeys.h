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
// matches, as long as they are meant for the editor: its window is the active one and the
// editor view is showing. Presses in menus, the popover and dialogs (other windows) pass.
// Taken keys are claimed at ShortcutOverride too, so no shortcut of a child steals them.
class EditorKeys : public QObject {
    Q_OBJECT

public:
    EditorKeys(std::shared_ptr<EditorModel> model, QWidget* editorView);
    ~EditorKeys() override;

    // What the focus is to the shortcuts, for the focus widget `focus` of the editor's window.
    static EditorFocus focusKind(const QWidget* focus, const QWidget* editorView);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The shortcut `event` (sent to `receiver`) calls, when the editor should take it.
    std::optional<EditorKeyAction> actionFor(QObject* receiver, const QKeyEvent& event) const;
    void perform(EditorKeyAction action);

    std::shared_ptr<EditorModel> model_;
    QPointer<QWidget> editorView_;
};

} // namespace vi::ui
