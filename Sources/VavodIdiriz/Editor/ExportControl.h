#pragma once

#include <QWidget>

#include <memory>

class QMenu;
class QShortcut;

namespace vi {
class EditorModel;
}

namespace vi::ui {

class AccentButton;
class QuietButton;
class ExportPopover;
class ExportProgress;
class ExportStatus;

// The title bar's export control, in one of three faces taken from the model: the "Export"
// button (idle); while a run goes, its progress (while it waits for another export of its file,
// that and "Cancel"); after a run, the "n exported" menu (show the files, copy them) beside the
// button. Failures of the last run show as a red "n failed"
// beside them. The button and Ctrl+E (on this control's window, only while the button shows)
// open the export popover, which this control owns.
class ExportControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonHeight = 34;
    static constexpr int spacing = 10;

    explicit ExportControl(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);
    ~ExportControl() override;

    AccentButton* exportButton() const { return export_; }
    ExportProgress* progress() const { return progress_; }
    QuietButton* cancelButton() const { return cancel_; }
    ExportStatus* doneButton() const { return done_; }
    QMenu* doneMenu() const { return doneMenu_; }
    ExportStatus* failedLabel() const { return failed_; }
    ExportPopover* popover() const { return popover_; }
    QShortcut* shortcut() const { return shortcut_; }

    // Opens the popover, or closes it when open.
    void togglePopover();

private:
    void refreshFace();
    // The progress face's texts: the format being written, or the file the run waits for.
    void refreshText();
    void refreshFraction();

    std::shared_ptr<EditorModel> model_;
    ExportProgress* progress_;
    QuietButton* cancel_;
    ExportStatus* failed_;
    ExportStatus* done_;
    QMenu* doneMenu_;
    AccentButton* export_;
    ExportPopover* popover_;
    QShortcut* shortcut_;
};

} // namespace vi::ui
