#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <filesystem>
#include <functional>

class QStackedLayout;

namespace vi {
class AppModel;
class CameraPreview;
class Microphones;
class RecordingListModel;
}

namespace vi::ui {
class EditorView;
class HomeView;
class NightBackdrop;
}

namespace vi::app {

// The main window's content: the screen the session model names (home, working on something, the
// editor) on the ink backdrop, cross-fading from one to the next, and the problem alert while the
// model holds a problem.
class ScreenFade;
class WorkingScreen;

class RootView : public QWidget {
public:
    static constexpr int headerHeight = 52;

    RootView(AppModel& model, Microphones& microphones, CameraPreview& cameraPreview, RecordingListModel* recordings,
             const std::filesystem::path& libraryRoot, QWidget* parent = nullptr);

    ui::HomeView* home() const { return home_; }
    // The home screen's drifting backdrop (pictures hold it still).
    ui::NightBackdrop* backdrop() const { return homePage_; }
    QWidget* currentScreen() const;
    WorkingScreen* workingScreen() const { return working_; }
    // The editor of the open recording; none while no recording is open.
    ui::EditorView* editorView() const { return editorView_; }
    ScreenFade* screenFade() const { return fade_; }
    // Makes the inspector's Settings panel for each editor built from then on.
    void setSettingsPanelMaker(std::function<QWidget*()> make) { makeSettingsPanel_ = std::move(make); }
    // The problem alert while it shows.
    QMessageBox* problemAlert() const { return alert_; }
    // The alert for a problem text: titled "Vavod Idiriz", with one button, OK.
    static QMessageBox* makeProblemAlert(const QString& problem, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showScreen();
    void showProblem();
    // Builds the editor for the open editing session, after taking down the last one.
    void showEditor();

    AppModel& model_;
    QStackedLayout* screens_;
    ui::NightBackdrop* homePage_;
    ui::HomeView* home_;
    WorkingScreen* working_;
    QWidget* editor_; // the editor page, holding the editor view while a recording is open
    ui::EditorView* editorView_ = nullptr;
    std::function<QWidget*()> makeSettingsPanel_;
    ScreenFade* fade_;
    QPointer<QMessageBox> alert_;
};

} // namespace vi::app
