#pragma once

#include <QSettings>
#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class ExportControl;
class PresetsMenu;
class SaveNotice;
class TitleCaption;
class ToolButton;

// The editor's top row on the surface colour with a hairline beneath: the mark, the ways home
// ("All recordings", "Record something new"), Undo and Redo, the look presets and the export
// control, with the recording's title and durations centred over them. Its buttons never take
// the keyboard focus, so a click leaves the focus where it was. While the editor's saves fail, the
// save notice takes the caption's place, between the buttons on either side.
class EditorTitleBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 52;
    static constexpr int trailingPadding = 14;
    static constexpr int spacing = 2;
    static constexpr int trailingSpacing = 8;
    static constexpr double logoSize = 18;
    static constexpr int logoBefore = 4;
    static constexpr int logoAfter = 10;
    static constexpr int dividerPadding = 6;
    static constexpr double buttonSide = 32;

    EditorTitleBar(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent = nullptr);

    ToolButton* allRecordingsButton() const { return allRecordings_; }
    ToolButton* recordNewButton() const { return recordNew_; }
    ToolButton* undoButton() const { return undo_; }
    ToolButton* redoButton() const { return redo_; }
    PresetsMenu* presets() const { return presets_; }
    ExportControl* exportControl() const { return export_; }
    TitleCaption* caption() const { return caption_; }
    SaveNotice* saveNotice() const { return notice_; }
    // Room kept free between the save notice and the buttons beside it.
    static constexpr double noticeMargin = 12;

signals:
    // Either way home was clicked.
    void homeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The caption, or the save notice while there is one, centred over the bar between the
    // buttons on either side.
    void placeCentre();

    std::shared_ptr<EditorModel> model_;
    ToolButton* allRecordings_;
    ToolButton* recordNew_;
    ToolButton* undo_;
    ToolButton* redo_;
    PresetsMenu* presets_;
    ExportControl* export_;
    TitleCaption* caption_;
    SaveNotice* notice_;
};

} // namespace vi::ui
