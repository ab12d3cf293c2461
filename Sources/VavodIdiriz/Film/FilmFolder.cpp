#include "VavodIdiriz/Film/FilmFolder.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/InterruptedFilm.h"
#include "RecordCore/History/Autosave.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace vi::app::Film {

namespace {

namespace fs = std::filesystem;

QString temporaryTemplate() { return QDir::tempPath() + QStringLiteral("/vavod-idiriz-film-XXXXXX"); }

// The recording folder's own name, also for a relative path such as "." or "..".
fs::path nameOf(const fs::path& folder) {
    std::error_code error;
    const fs::path whole = fs::weakly_canonical(fs::absolute(folder, error), error);
    const fs::path name = whole.filename();
    return name.empty() ? fs::path("recording") : name;
}

} // namespace

FilmFolder::FilmFolder(const fs::path& recordingFolder) : temporary_(temporaryTemplate()) {
    std::vector<std::string> lines;
    if (const auto restored = InterruptedFilm::restore(recordingFolder, lines))
        lines.push_back(InterruptedFilm::notice(*restored));
    for (const auto& line : lines) std::fprintf(stderr, "film: %s\n", line.c_str());
    if (!temporary_.isValid()) {
        std::fprintf(stderr, "film: no folder for the film's project in %s: %s\n", qPrintable(QDir::tempPath()),
                     qPrintable(temporary_.errorString()));
        return;
    }
    const fs::path folder = fs::path(temporary_.path().toStdString()) / nameOf(recordingFolder);
    std::error_code error;
    if (!fs::create_directory(folder, error)) {
        std::fprintf(stderr, "film: no folder for the film's project at %s: %s\n", folder.c_str(),
                     error.message().c_str());
        return;
    }
    path_ = folder;
}

FilmFolder::~FilmFolder() {
    // The film's edits are written now, and a model let go a moment ago writes its last save as
    // it goes; after both, nothing of the film's is saved into the folder any more.
    if (const auto editor = editor_.lock()) editor->flushSave();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    Autosave::waitForWrites();
}

} // namespace vi::app::Film
