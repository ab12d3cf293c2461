#include "VavodIdiriz/Editor/EditorKeys.h"

#include "RecordCore/Editor/EditorModel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include <variant>

namespace vi::ui {

namespace {

bool takesText(const QWidget* widget) {
    if (qobject_cast<const QLineEdit*>(widget) != nullptr) return true;
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

} // namespace

EditorKeys::EditorKeys(std::shared_ptr<EditorModel> model, QWidget* editorView, QWidget* focusHome)
    : QObject(editorView), model_(std::move(model)), editorView_(editorView), focusHome_(focusHome) {
    qApp->installEventFilter(this);
}

EditorKeys::~EditorKeys() {
    if (qApp != nullptr) qApp->removeEventFilter(this);
}

EditorFocus EditorKeys::focusKind(const QWidget* focus) {
    return focus != nullptr && takesText(focus) ? EditorFocus::TextField : EditorFocus::Other;
}

std::optional<EditorKeyAction> EditorKeys::actionFor(QObject* receiver, const QKeyEvent& event) const {
    // A press reaches the window-system window first, then the focus widget and up its
    // parents: it is decided on the widget path alone, so it is performed once.
    if (editorView_ == nullptr || !editorView_->isVisible()) return std::nullopt;
    QWidget* window = editorView_->window();
    if (const auto* target = qobject_cast<QWidget*>(receiver)) {
        if (target->window() != window) return std::nullopt;
    } else if (event.type() != QEvent::ShortcutOverride || receiver != static_cast<QObject*>(window->windowHandle())) {
        // With no focus widget the claim goes to the window itself.
        return std::nullopt;
    }
    // A press the editor's window received is the editor's, whichever window Qt takes for the
    // active one: Qt keeps a window that has gone (a panel, a question) for it when the focus
    // moved while a menu was open, and knows none when the window manager never activated the
    // window the keys go to. Only an open menu or question of ours holds the keys.
    if (QApplication::activePopupWidget() != nullptr) return std::nullopt;
    if (const QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != window)
        return std::nullopt;
    EditorKeyState state;
    const auto& selection = model_->selection().value;
    state.selection = !std::holds_alternative<EditorSelection::None>(selection);
    state.rangeSelected = std::holds_alternative<TimeRange>(selection);
    const EditorKeyPress press{event.key(), event.modifiers(), event.text()};
    return matchEditorKey(press, focusKind(window->focusWidget()), state);
}

void EditorKeys::focusHome() {
    if (focusHome_ && focusHome_->isVisible()) focusHome_->setFocus(Qt::OtherFocusReason);
}

// A press anywhere in the editor that takes no text ends the typing: the keys go back to the
// editor. Qt gives a click's focus before the filters see the press, so a control that takes the
// focus from a click (another field, a slider) already has it and keeps it.
void EditorKeys::leaveTextFieldOn(QObject* pressed) {
    const auto* widget = qobject_cast<QWidget*>(pressed);
    if (widget == nullptr || !editorView_) return;
    // The window's own focus, where its keys go, whichever window Qt takes for the active one.
    const QWidget* focus = editorView_->window()->focusWidget();
    if (focus == nullptr || !takesText(focus)) return;
    if (!editorView_->isAncestorOf(focus) || (widget != editorView_ && !editorView_->isAncestorOf(widget))) return;
    // The field itself, a part of it (a text box's viewport) or a frame that hands it the focus.
    if (widget == focus || focus->isAncestorOf(widget) || takesText(widget)) return;
    for (const QWidget* proxy = widget->focusProxy(); proxy != nullptr; proxy = proxy->focusProxy()) {
        if (proxy == focus) return;
    }
    focusHome();
}

// A hide reaches the filter before Qt moves the focus off the hidden widget; once the home
// holds it, Qt has nothing to move.
void EditorKeys::keepFocusFrom(QObject* hidden) {
    const auto* widget = qobject_cast<QWidget*>(hidden);
    const QWidget* focus = QApplication::focusWidget();
    if (widget == nullptr || focus == nullptr || !editorView_ || !focusHome_) return;
    if (widget != focus && !widget->isAncestorOf(focus)) return;
    if (!editorView_->isAncestorOf(widget) || widget == focusHome_ || widget->isAncestorOf(focusHome_)) return;
    focusHome();
}

bool EditorKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Hide) {
        keepFocusFrom(watched);
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        leaveTextFieldOn(watched);
        return false;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    const auto action = actionFor(watched, key);
    if (!action) return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claimed: no shortcut fires, and the press itself comes back here.
        event->accept();
        return true;
    }
    // Escape in a text field also leaves it, so the keys after it are the editor's.
    const bool leavesField = *action == EditorKeyAction::ClearSelection &&
                             focusKind(editorView_->window()->focusWidget()) == EditorFocus::TextField;
    perform(*action);
    if (leavesField) focusHome();
    return true;
}

void EditorKeys::perform(EditorKeyAction action) {
    EditorModel& model = *model_;
    switch (action) {
    case EditorKeyAction::TogglePlay: model.togglePlay(); break;
    case EditorKeyAction::FrameBack: model.step(-1, 0); break;
    case EditorKeyAction::FrameForward: model.step(1, 0); break;
    case EditorKeyAction::SecondBack: model.step(0, -1); break;
    case EditorKeyAction::SecondForward: model.step(0, 1); break;
    case EditorKeyAction::MarkStart: model.markStart(); break;
    case EditorKeyAction::MarkEnd: model.markEnd(); break;
    case EditorKeyAction::DeleteSelection: model.deleteSelection(); break;
    case EditorKeyAction::ClearSelection: model.setSelection(EditorSelection::none()); break;
    case EditorKeyAction::Split: model.split(); break;
    case EditorKeyAction::ZoomRange:
        if (const auto* range = std::get_if<TimeRange>(&model.selection().value)) model.addZoom(*range);
        break;
    case EditorKeyAction::Redo: model.redo(); break;
    case EditorKeyAction::Undo: model.undo(); break;
    }
}

} // namespace vi::ui
