#pragma once

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/Film/Previewer.h"
#include "VavodIdiriz/Inspector/InspectorSection.h"
#include "VavodIdiriz/Session/SessionPanels.h"
#include "VavodIdiriz/Theme/AppearanceSetting.h"

#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace vi {
class AppModel;
class EditorModel;
}

namespace vi::ui {
class EditorView;
class HomeView;
}

namespace vi::app::Film {

// What the film pictures, made once for the whole run: the session model with nothing of the
// desktop behind it, the loaded editor, the previewer of its composed frames, and the views on
// them. The views keep their settings in a file of their own, so the film leaves the user's
// settings as they were. GUI thread.
class FilmSet {
public:
    explicit FilmSet(std::shared_ptr<EditorModel> editor);
    ~FilmSet();
    FilmSet(const FilmSet&) = delete;
    FilmSet& operator=(const FilmSet&) = delete;

    AppModel& app() { return *app_; }
    EditorModel& editor() { return *editor_; }
    Previewer& previewer() { return previewer_; }

    // The editor window with `section` open in its inspector.
    QWidget& editorPicture(ui::InspectorSection section);
    // The home screen.
    QWidget& homePicture();

private:
    QTemporaryDir settingsFolder_;
    std::unique_ptr<QSettings> settings_;
    ui::AppearanceSetting appearance_;
    RecordingListModel recordings_; // never read: the film shows no library
    ui::SessionPanels panels_;
    std::unique_ptr<AppModel> app_; // after the panels and the list it uses
    std::shared_ptr<EditorModel> editor_;
    Previewer previewer_;
    std::unique_ptr<ui::EditorView> editorView_; // after the models they show, so they go first
    std::unique_ptr<ui::HomeView> homeView_;
};

} // namespace vi::app::Film
