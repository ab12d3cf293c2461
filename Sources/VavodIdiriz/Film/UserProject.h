#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace vi {
class EditorModel;
}

namespace vi::app::Film {

// The user's project beside the recording the film works on. Every film starts from a new
// project and its editor saves the film's edits there as "project.json", so the user's file is
// kept aside while the film runs, as "project.before-film.json" (or ".2.json" and on when an
// earlier run left its kept copy there, which stays as it is), and put back when the film ends,
// however it ends. A folder without a project of the user's has none after the film either.
class UserProject {
public:
    explicit UserProject(std::filesystem::path folder);
    // Puts the user's project back once the film's last save is written.
    ~UserProject();
    UserProject(const UserProject&) = delete;
    UserProject& operator=(const UserProject&) = delete;

    // The editor that saves into the folder: what it has not saved yet is written before the
    // user's project goes back, so no save of the film's comes after it.
    void follow(const std::shared_ptr<EditorModel>& editor) { editor_ = editor; }

    // Where the user's project is kept while the film runs; none when there was none.
    const std::optional<std::filesystem::path>& kept() const { return kept_; }

    static constexpr const char* keptStem = "project.before-film";

private:
    std::filesystem::path folder_;
    std::optional<std::filesystem::path> kept_;
    bool stayed_ = false; // the user's project could not be moved: the film leaves it alone
    std::weak_ptr<EditorModel> editor_;
};

} // namespace vi::app::Film
