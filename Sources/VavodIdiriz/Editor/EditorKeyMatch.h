#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace vi::ui {

// What an editor shortcut does with the editing session.
enum class EditorKeyAction {
    TogglePlay,
    FrameBack,
    FrameForward,
    SecondBack,
    SecondForward,
    MarkStart,
    MarkEnd,
    DeleteSelection,
    ClearSelection,
    Split,
    ZoomRange,
    Redo,
    Undo,
};

// Where the keyboard focus is when a key comes, as far as the shortcuts care.
enum class EditorFocus {
    Other,     // anything that takes no typed text: nothing, the player, a button, a slider...
    TextField, // a field that takes typed text
};

// One key press as the window system delivered it.
struct EditorKeyPress {
    int key = 0; // a Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text; // what the layout produced, possibly a control character
};

// The part of the session a shortcut's decision reads.
struct EditorKeyState {
    bool selection = false;      // anything is selected
    bool rangeSelected = false;  // the selection is a span of time
};

// The shortcut a press calls, or none when the press belongs to someone else. Named keys match
// by key, letters by the letter the layout produces (Caps Lock changes nothing); the keypad flag
// is ignored; modifiers must equal the row's exactly. A focused text field keeps everything but
// Escape; any other focus keeps nothing the table names, so Space never presses a focused button
// and the arrows never move a focused slider: they play and step.
std::optional<EditorKeyAction> matchEditorKey(const EditorKeyPress& press, EditorFocus focus, EditorKeyState state);

} // namespace vi::ui
