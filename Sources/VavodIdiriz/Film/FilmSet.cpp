/*
 * Builds the models and views the film draws, and tears them down in a set order. The constructor
 * creates the session model over the panels, then points the panels back at it. The editor and
 * home views are created only on their first request. The destructor drops the views first, then
 * unhooks the panels before the session model goes, and finally hands the editor to release.
 * editorPicture keeps ui::SectionBinding's film section in step with the section asked for.
 */
#include "VavodIdiriz/Film/FilmSet.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Session/AppModel.h"
#include "RecordCore/Session/CameraPreview.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/Microphones.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Editor/SectionBinding.h"
#include "VavodIdiriz/Home/HomeView.h"
#include "VavodIdiriz/Inspector/Panels/SettingsPanel.h"
#include "VavodIdiriz/Tools/EditorLoading.h"
#include "VavodIdiriz/Updates/Updater.h"

namespace vi::app::Film {

FilmSet::FilmSet(std::shared_ptr<EditorModel> editor)
    : settings_(std::make_unique<QSettings>(settingsFolder_.filePath(QStringLiteral("film.ini")),
                                            QSettings::IniFormat)),
      editor_(std::move(editor)) {
    app_ = std::make_unique<AppModel>(SessionServices{}, panels_, Microphones::shared(), CameraPreview::shared());
    // The two-way link needs the model built first, then the panels told of it.
    panels_.setModel(app_.get());
}

FilmSet::~FilmSet() {
    homeView_.reset();
    editorView_.reset();
    // Unhooked before app_ is reset, so the panels never point at a destroyed model.
    panels_.setModel(nullptr);
    app_.reset();
    release(std::move(editor_));
}

QWidget& FilmSet::editorPicture(ui::InspectorSection section) {
    const QString name = ui::sectionName(section);
    if (!editorView_) {
        // The section is set before the view exists, so the new view opens on it without an
        // announce.
        ui::SectionBinding::setFilmSection(name);
        editorView_ = std::make_unique<ui::EditorView>(editor_, *settings_, nullptr, [this] {
            // The settings panel is built on demand against the film's own settings file, not the
            // user's.
            return new ui::SettingsPanel(app_->keys(), appearance_, Updater::shared(), *settings_);
        });
    } else if (name != ui::SectionBinding::filmSection()) {
        // Told only when it changes: a scene asks for its section with every picture.
        ui::SectionBinding::setFilmSection(name);
        editorView_->sections().announce();
    }
    return *editorView_;
}

QWidget& FilmSet::homePicture() {
    if (!homeView_) {
        homeView_ = std::make_unique<ui::HomeView>(*app_, Microphones::shared(), CameraPreview::shared(),
                                                   &recordings_, Library::root());
    }
    return *homeView_;
}

} // namespace vi::app::Film
