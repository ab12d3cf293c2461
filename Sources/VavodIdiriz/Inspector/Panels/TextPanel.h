#pragma once

#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class Field;
class SwitchRow;

// The words the video adds around the recording: the title card, the real-time clock and the
// end card. Fields write what the user types (and nothing else) as UTF-8, one undo step per
// burst of typing; a change of the project reaches a field only when its text differs, so the
// caret and an input method's composition stay put while the user types.
class TextPanel : public QWidget {
public:
    explicit TextPanel(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    SwitchRow* titleSwitch() const { return titleSwitch_; }
    SwitchRow* clockSwitch() const { return clockSwitch_; }
    SwitchRow* endSwitch() const { return endSwitch_; }
    Field* titleField() const { return title_; }
    Field* subtitleField() const { return subtitle_; }
    Field* endTitleField() const { return endTitle_; }
    Field* endSubtitleField() const { return endSubtitle_; }

private:
    void refresh();

    std::shared_ptr<EditorModel> model_;
    SwitchRow* titleSwitch_;
    SwitchRow* clockSwitch_;
    SwitchRow* endSwitch_;
    Field* title_;
    Field* subtitle_;
    Field* endTitle_;
    Field* endSubtitle_;
};

} // namespace vi::ui
