#pragma once

#include <QWidget>

#include <array>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class AccentButton;
class FormatRow;
class SegmentedControl;
class TextBlock;

// Where an export is chosen: the four formats (each ticked one gives a file), the quality
// (1080p or 4K) and the frame rate (30 or 60), the failures of the last run, and the button
// that closes the popover and starts the run. A popup window 330 wide with its arrow under the
// button it opened from; an outside click or Escape closes it. The rows and pickers take Tab
// focus and Space; Return runs the button, only while it is enabled. The choices are the
// model's, written directly (no project edit, no undo step).
class ExportPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int popoverWidth = 330;
    static constexpr int arrowHeight = 8;
    static constexpr int arrowHalfWidth = 9;

    explicit ExportPopover(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    // Opens below `anchor`, the arrow at its bottom edge's middle, kept on the screen.
    void showBelow(QWidget* anchor);
    // Where the arrow's tip sits on the popover's top edge (x); the middle until placed.
    void setArrowX(double x);

    const std::array<FormatRow*, 4>& rows() const { return rows_; }
    SegmentedControl* quality() const { return quality_; }
    SegmentedControl* frameRate() const { return frameRate_; }
    AccentButton* exportButton() const { return export_; }
    // The failures of the last run, one line each; empty when none failed.
    QString failuresText() const;

    // "Export video" for fewer than two formats, else "Export n videos".
    static QString buttonLabel(std::size_t formats);

signals:
    // The button was pressed: the popover has closed and the run started.
    void exportStarted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void runExport();
    void toggle(std::size_t row);

    std::shared_ptr<EditorModel> model_;
    std::array<FormatRow*, 4> rows_{};
    SegmentedControl* quality_;
    SegmentedControl* frameRate_;
    TextBlock* failures_;
    AccentButton* export_;
    double arrowX_ = popoverWidth / 2.0;
};

} // namespace vi::ui
