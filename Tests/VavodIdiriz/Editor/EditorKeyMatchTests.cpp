#include "VavodIdiriz/Editor/EditorKeyMatch.h"

#include <gtest/gtest.h>

#include <optional>

namespace vi::ui {
namespace {

using A = EditorKeyAction;
constexpr auto none = Qt::NoModifier;
constexpr auto shift = Qt::ShiftModifier;
constexpr auto ctrl = Qt::ControlModifier;
constexpr auto alt = Qt::AltModifier;
constexpr auto meta = Qt::MetaModifier;
constexpr auto keypad = Qt::KeypadModifier;

struct KeyCase {
    const char* name;
    EditorKeyPress press;
    EditorKeyState state;
    std::optional<A> expected;
};

constexpr EditorKeyState nothing{false, false};
constexpr EditorKeyState range{true, true};
constexpr EditorKeyState block{true, false};

// How X11 delivers the presses: letters with their text (a control character under Ctrl),
// named keys with the text they type, if any.
const KeyCase cases[] = {
    // The table, row by row.
    {"space", {Qt::Key_Space, none, " "}, nothing, A::TogglePlay},
    {"left", {Qt::Key_Left, none, ""}, nothing, A::FrameBack},
    {"right", {Qt::Key_Right, none, ""}, nothing, A::FrameForward},
    {"shift left", {Qt::Key_Left, shift, ""}, nothing, A::SecondBack},
    {"shift right", {Qt::Key_Right, shift, ""}, nothing, A::SecondForward},
    {"i", {Qt::Key_I, none, "i"}, nothing, A::MarkStart},
    {"o", {Qt::Key_O, none, "o"}, nothing, A::MarkEnd},
    {"backspace with a range", {Qt::Key_Backspace, none, "\b"}, range, A::DeleteSelection},
    {"delete with a block", {Qt::Key_Delete, none, "\x7f"}, block, A::DeleteSelection},
    {"escape with nothing selected", {Qt::Key_Escape, none, "\x1b"}, nothing, A::ClearSelection},
    {"escape with a range", {Qt::Key_Escape, none, "\x1b"}, range, A::ClearSelection},
    {"s", {Qt::Key_S, none, "s"}, nothing, A::Split},
    {"z with a range", {Qt::Key_Z, none, "z"}, range, A::ZoomRange},
    {"ctrl shift z", {Qt::Key_Z, ctrl | shift, "\x1a"}, nothing, A::Redo},
    {"ctrl b", {Qt::Key_B, ctrl, "\x02"}, nothing, A::Split},
    {"ctrl z", {Qt::Key_Z, ctrl, "\x1a"}, nothing, A::Undo},
    // Presses that belong to someone else.
    {"backspace with nothing selected", {Qt::Key_Backspace, none, "\b"}, nothing, std::nullopt},
    {"delete with nothing selected", {Qt::Key_Delete, none, "\x7f"}, nothing, std::nullopt},
    {"z with nothing selected", {Qt::Key_Z, none, "z"}, nothing, std::nullopt},
    {"z with a block", {Qt::Key_Z, none, "z"}, block, std::nullopt},
    {"shift s", {Qt::Key_S, shift, "S"}, nothing, std::nullopt},
    {"alt s", {Qt::Key_S, alt, "s"}, nothing, std::nullopt},
    {"meta space", {Qt::Key_Space, meta, " "}, nothing, std::nullopt},
    {"ctrl s", {Qt::Key_S, ctrl, "\x13"}, nothing, std::nullopt},
    {"ctrl e (the export control's)", {Qt::Key_E, ctrl, "\x05"}, nothing, std::nullopt},
    {"ctrl left", {Qt::Key_Left, ctrl, ""}, nothing, std::nullopt},
    {"alt right", {Qt::Key_Right, alt, ""}, nothing, std::nullopt},
    {"ctrl alt z", {Qt::Key_Z, ctrl | alt, "\x1a"}, nothing, std::nullopt},
    {"shift escape", {Qt::Key_Escape, shift, "\x1b"}, nothing, std::nullopt},
    {"another letter", {Qt::Key_Q, none, "q"}, nothing, std::nullopt},
    // Caps Lock only changes the case of the text: the same rows apply.
    {"caps lock s", {Qt::Key_S, none, "S"}, nothing, A::Split},
    {"caps lock i", {Qt::Key_I, none, "I"}, nothing, A::MarkStart},
    {"caps lock z with a range", {Qt::Key_Z, none, "Z"}, range, A::ZoomRange},
    {"caps lock ctrl z", {Qt::Key_Z, ctrl, "\x1a"}, nothing, A::Undo},
    {"caps lock shift s (types s)", {Qt::Key_S, shift, "s"}, nothing, std::nullopt},
    // The keypad's arrows (Num Lock off) carry the keypad flag, which says nothing.
    {"keypad left", {Qt::Key_Left, keypad, ""}, nothing, A::FrameBack},
    {"keypad shift right", {Qt::Key_Right, shift | keypad, ""}, nothing, A::SecondForward},
    {"keypad delete with a range", {Qt::Key_Delete, keypad, ""}, range, A::DeleteSelection},
    // Letters come by what the layout produces, not by the physical key.
    {"a layout's z on another key", {Qt::Key_Z, none, "z"}, range, A::ZoomRange},
    {"a letter of another script", {0x044F, none, QString(QChar(0x044F))}, nothing, std::nullopt},
};

TEST(EditorKeyMatch, TheTableDecidesWithNothingFocused) {
    for (const auto& c : cases) {
        EXPECT_EQ(matchEditorKey(c.press, EditorFocus::Other, c.state), c.expected) << c.name;
    }
}

// Wherever the focus is in the editor, a button, a chip or a slider included, the table's keys
// are the editor's: Space never presses a focused control and the arrows never move one. Only a
// text field keeps its keys, all but Escape.
TEST(EditorKeyMatch, OnlyATextFieldKeepsTheTablesKeys) {
    struct FocusCase {
        const char* name;
        EditorKeyPress press;
        std::optional<A> other;
        std::optional<A> text;
    };
    const FocusCase focusCases[] = {
        {"space", {Qt::Key_Space, none, " "}, A::TogglePlay, std::nullopt},
        {"left", {Qt::Key_Left, none, ""}, A::FrameBack, std::nullopt},
        {"shift right", {Qt::Key_Right, shift, ""}, A::SecondForward, std::nullopt},
        {"i", {Qt::Key_I, none, "i"}, A::MarkStart, std::nullopt},
        {"o", {Qt::Key_O, none, "o"}, A::MarkEnd, std::nullopt},
        {"s", {Qt::Key_S, none, "s"}, A::Split, std::nullopt},
        {"z", {Qt::Key_Z, none, "z"}, A::ZoomRange, std::nullopt},
        {"escape", {Qt::Key_Escape, none, "\x1b"}, A::ClearSelection, A::ClearSelection},
        {"backspace", {Qt::Key_Backspace, none, "\b"}, A::DeleteSelection, std::nullopt},
        {"delete", {Qt::Key_Delete, none, "\x7f"}, A::DeleteSelection, std::nullopt},
        {"ctrl z", {Qt::Key_Z, ctrl, "\x1a"}, A::Undo, std::nullopt},
        {"ctrl shift z", {Qt::Key_Z, ctrl | shift, "\x1a"}, A::Redo, std::nullopt},
        {"ctrl b", {Qt::Key_B, ctrl, "\x02"}, A::Split, std::nullopt},
        // What a focused control still gets: Return presses it, Tab moves on, Up and Down move a value.
        {"return", {Qt::Key_Return, none, "\r"}, std::nullopt, std::nullopt},
        {"up", {Qt::Key_Up, none, ""}, std::nullopt, std::nullopt},
        {"page down", {Qt::Key_PageDown, none, ""}, std::nullopt, std::nullopt},
        {"tab", {Qt::Key_Tab, none, "\t"}, std::nullopt, std::nullopt},
    };
    for (const auto& c : focusCases) {
        EXPECT_EQ(matchEditorKey(c.press, EditorFocus::Other, range), c.other) << c.name;
        EXPECT_EQ(matchEditorKey(c.press, EditorFocus::TextField, range), c.text) << c.name;
    }
}

} // namespace
} // namespace vi::ui
