#include "VavodIdiriz/Film/UserProject.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/History/Autosave.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <system_error>

namespace vi::app::Film {

namespace {

namespace fs = std::filesystem;

// "project.before-film.json", or the first of ".2.json" and on that no file takes.
fs::path freeKeptName(const fs::path& folder) {
    std::error_code error;
    fs::path candidate = folder / (std::string(UserProject::keptStem) + ".json");
    for (int number = 2; fs::exists(fs::symlink_status(candidate, error)); ++number)
        candidate = folder / (std::string(UserProject::keptStem) + "." + std::to_string(number) + ".json");
    return candidate;
}

} // namespace

UserProject::UserProject(fs::path folder) : folder_(std::move(folder)) {
    const fs::path project = folder_ / Autosave::fileName;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(project, error))) return;
    const fs::path kept = freeKeptName(folder_);
    fs::rename(project, kept, error);
    if (error) {
        // Where it cannot be moved, the film's saves cannot be written either.
        std::fprintf(stderr, "film: %s stays where it is: %s\n", project.c_str(), error.message().c_str());
        stayed_ = true;
        return;
    }
    kept_ = kept;
}

UserProject::~UserProject() {
    if (stayed_) return;
    // The film's edits are written now, and a model let go a moment ago writes its last save
    // as it goes; after both, nothing of the film's is saved into the folder any more.
    if (const auto editor = editor_.lock()) editor->flushSave();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    Autosave::waitForWrites();
    const fs::path project = folder_ / Autosave::fileName;
    std::error_code error;
    if (kept_) {
        fs::rename(*kept_, project, error);
    } else {
        fs::remove(project, error);
    }
    if (error) std::fprintf(stderr, "film: the project in %s was not put back: %s\n", folder_.c_str(), error.message().c_str());
}

} // namespace vi::app::Film
