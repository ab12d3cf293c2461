#pragma once

#include <QTemporaryDir>

#include <filesystem>
#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::app::Film {

// The folder the film's editor keeps its project in: a new one in the temporary folder for each
// run, so every film starts from a new project, and named as the recording's folder, which gives
// the editor its title. The film never writes into the recording's folder, so the user's project
// and its backup stay as they are however the run ends (a run that is killed leaves only this
// folder behind). A user's project that an interrupted film of an earlier version left aside
// there is put back first, with a line on the error output.
class FilmFolder {
public:
    explicit FilmFolder(const std::filesystem::path& recordingFolder);
    // Removes the folder once the film's last save is written.
    ~FilmFolder();
    FilmFolder(const FilmFolder&) = delete;
    FilmFolder& operator=(const FilmFolder&) = delete;

    // False when no folder could be made (the reason is on the error output).
    bool made() const { return !path_.empty(); }
    const std::filesystem::path& path() const { return path_; }

    // The editor that saves into the folder: what it has not saved yet is written before the
    // folder goes, so no save of the film's is left to fail.
    void follow(const std::shared_ptr<EditorModel>& editor) { editor_ = editor; }

private:
    QTemporaryDir temporary_;
    std::filesystem::path path_;
    std::weak_ptr<EditorModel> editor_;
};

} // namespace vi::app::Film
