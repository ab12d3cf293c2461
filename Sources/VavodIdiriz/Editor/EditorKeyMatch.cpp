#include "VavodIdiriz/Editor/EditorKeyMatch.h"

namespace vi::ui {

namespace {

using Action = EditorKeyAction;

// The modifiers a row can name; the keypad and layout-group flags say nothing about the
// user's intent and are dropped before matching.
constexpr Qt::KeyboardModifiers meaningful =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// The letter a press stands for, lower case. With Ctrl held the text is a control character,
// so the key (which the layout already chose) names the letter then.
QChar letterOf(const EditorKeyPress& press) {
    if (press.text.size() == 1 && press.text.front().isLetter()) return press.text.front().toLower();
    if (press.key >= Qt::Key_A && press.key <= Qt::Key_Z) return QChar(u'a' + (press.key - Qt::Key_A));
    return {};
}

std::optional<Action> plainKey(const EditorKeyPress& press, EditorKeyState state) {
    switch (press.key) {
    case Qt::Key_Space: return Action::TogglePlay;
    case Qt::Key_Left: return Action::FrameBack;
    case Qt::Key_Right: return Action::FrameForward;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (state.selection) return Action::DeleteSelection;
        return std::nullopt;
    case Qt::Key_Escape: return Action::ClearSelection;
    default: break;
    }
    switch (letterOf(press).unicode()) {
    case u'i': return Action::MarkStart;
    case u'o': return Action::MarkEnd;
    case u's': return Action::Split;
    case u'z':
        if (state.rangeSelected) return Action::ZoomRange;
        return std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<Action> rowFor(const EditorKeyPress& press, EditorKeyState state) {
    const Qt::KeyboardModifiers modifiers = press.modifiers & meaningful;
    if (modifiers == Qt::NoModifier) return plainKey(press, state);
    if (modifiers == Qt::ShiftModifier) {
        if (press.key == Qt::Key_Left) return Action::SecondBack;
        if (press.key == Qt::Key_Right) return Action::SecondForward;
        return std::nullopt;
    }
    const QChar letter = letterOf(press);
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (letter == u'z') return Action::Redo;
        return std::nullopt;
    }
    if (modifiers == Qt::ControlModifier) {
        if (letter == u'b') return Action::Split;
        if (letter == u'z') return Action::Undo;
    }
    return std::nullopt;
}

} // namespace

std::optional<EditorKeyAction> matchEditorKey(const EditorKeyPress& press, EditorFocus focus, EditorKeyState state) {
    const auto action = rowFor(press, state);
    if (!action) return std::nullopt;
    if (focus == EditorFocus::TextField && *action != Action::ClearSelection) return std::nullopt;
    return action;
}

} // namespace vi::ui
