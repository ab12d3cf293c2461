#pragma once

#include "RecordCore/Session/SessionWindows.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vi {
class AppModel;
}

namespace vi::ui {

class FloatingPanel;

// The session's windows on the desktop: the floating countdown and recording panels on the
// target's screen, the main windows hidden while recording, the discard question and the
// question before edits that cannot be saved are left behind.
class SessionPanels final : public SessionWindows {
public:
    SessionPanels();
    ~SessionPanels() override;

    // The model the panels show; set once it exists (the model is made with these panels).
    void setModel(AppModel* model) { model_ = model; }
    // Opens a main window when none is left (the application's scene does it).
    std::function<void()> openMainWindow;

    void hideMainWindows() override;
    Shown showMainWindows() override;
    void showCountdown(const std::optional<capture::PixelRect>& target) override;
    void closeCountdown() override;
    void showRecordingPanel(const std::optional<capture::PixelRect>& target) override;
    void closeRecordingPanel() override;
    bool confirmDiscard(double elapsed) override;
    bool confirmLeavingEditor(const std::string& problem) override;

    FloatingPanel* countdown() const { return countdown_.get(); }
    FloatingPanel* recordingPanel() const { return hud_.get(); }
    // The discard question while it is open, for tests.
    QMessageBox* discardQuestion() const;
    // The question before unsaved edits are left behind, while it is open, for tests.
    QMessageBox* leaveQuestion() const { return leaveQuestion_; }
    static constexpr const char* leaveButton = "Leave and Lose Them";
    static constexpr const char* keepEditingButton = "Keep Editing";
    // That question, saying `problem`: "Keep Editing" answers Return and Escape.
    static std::unique_ptr<QMessageBox> makeLeaveQuestion(const QString& problem, QWidget* parent = nullptr);

    // The application's main windows: titled top-level windows, or those named "main…"; never panels.
    static QList<QWidget*> mainWindows();

private:
    AppModel* model_ = nullptr;
    std::unique_ptr<FloatingPanel> countdown_;
    std::unique_ptr<FloatingPanel> hud_;
    QList<QPointer<QWidget>> hidden_;
    QPointer<QMessageBox> question_;
    QPointer<QMessageBox> leaveQuestion_;
};

} // namespace vi::ui
