// What a film stopped before its end left in a recording's folder: the user's project comes back
// as "project.json", and nothing that stood there is lost.
#include "RecordCore/Editor/InterruptedFilm.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace vi {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>; // name and bytes

// Reads every entry of the folder byte for byte into a map from name to bytes, so a whole folder,
// leftovers included, compares in one EXPECT_EQ.
Files filesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[entry.path().filename().string()] = bytes.str();
    }
    return files;
}

// Three project contents told apart by their bytes: the user's own, the film's, and the film's
// after an edit.
constexpr const char* user = R"({"format":"9:16","title":"My own title"})";
constexpr const char* film = R"({"format":"16:9","title":"4 agents, one bug fixed"})";
constexpr const char* filmEdited = R"({"format":"16:9","title":"4 agents, one bug fixed","padding":0.2})";

struct LeftCase {
    const char* name;
    Files left;   // the folder as a stopped run left it, beside "recording.mp4"
    Files after;  // the folder once restored
    bool replaced; // the notice names where the project in the way was kept
};

TEST(InterruptedFilm, TheUsersProjectComesBackAndWhatStoodInItsPlaceIsKept) {
    // Traced on the third case: the user's copy, project.before-film.json, comes back as
    // project.json. The film's copy .2 is kept under its own name plus .bad, and the edited
    // project that stood at project.json becomes project.json.bad. In the fourth case .bad already
    // holds a damaged file, so the displaced project goes to project.json.bad.2.
    const std::vector<LeftCase> cases{
        {"killed before the film's first save",
         {{"project.before-film.json", user}},
         {{"project.json", user}},
         false},
        {"killed after it, with the film's project and its backup in place",
         {{"project.before-film.json", user}, {"project.json", film}, {"project.json.bak", film}},
         {{"project.json", user}, {"project.json.bad", film}, {"project.json.bak", film}},
         true},
        {"killed twice, the second time after the user had edited the film's project",
         {{"project.before-film.json", user}, {"project.before-film.2.json", film}, {"project.json", filmEdited}},
         {{"project.json", user}, {"project.before-film.2.json.bad", film}, {"project.json.bad", filmEdited}},
         true},
        {"a damaged project kept earlier stays as it is",
         {{"project.before-film.3.json", user}, {"project.json", film}, {"project.json.bad", "{"}},
         {{"project.json", user}, {"project.json.bad", "{"}, {"project.json.bad.2", film}},
         true},
        {"names that are not the film's copies are left alone",
         {{"project.before-film.02.json", film}, {"project.before-film.x.json", film}, {"project.json", user}},
         {{"project.before-film.02.json", film}, {"project.before-film.x.json", film}, {"project.json", user}},
         false},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        // A recording beside the projects, which restore must leave as it is.
        std::ofstream(dir / "recording.mp4") << "video";
        for (const auto& [name, bytes] : c.left) std::ofstream(dir / name, std::ios::binary) << bytes;
        std::vector<std::string> diagnostics;
        const auto restored = InterruptedFilm::restore(dir.path(), diagnostics);
        Files expected = c.after;
        expected["recording.mp4"] = "video";
        EXPECT_EQ(filesIn(dir.path()), expected) << c.name;
        // A case counts as left by a film exactly when restore changes the folder, and only then
        // may restore return a result.
        const bool leftByAFilm = c.left != c.after;
        ASSERT_EQ(restored.has_value(), leftByAFilm) << c.name;
        if (!restored) {
            // When there is nothing to restore, no diagnostic line is written.
            EXPECT_TRUE(diagnostics.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(diagnostics.size(), 1u) << c.name;
        // In each restored case the project comes back under the name project.json.
        EXPECT_EQ(restored->project, dir / "project.json");
        const std::string notice = InterruptedFilm::notice(*restored);
        if (c.replaced) {
            ASSERT_TRUE(restored->replaced) << c.name;
            // The path the result gives for the project that was in the way must hold exactly the
            // bytes that stood at project.json.
            EXPECT_EQ(filesIn(dir.path()).at(restored->replaced->filename().string()), c.left.at("project.json"));
            // The notice is the restored text, then the replaced text, then that path.
            EXPECT_EQ(notice, std::string(InterruptedFilm::restoredNotice) + InterruptedFilm::replacedNotice +
                                  restored->replaced->string())
                << c.name;
        } else {
            EXPECT_FALSE(restored->replaced) << c.name;
            EXPECT_EQ(notice, InterruptedFilm::restoredNotice) << c.name;
        }
        // Done once: the next opening finds nothing to put back.
        EXPECT_FALSE(InterruptedFilm::restore(dir.path(), diagnostics)) << c.name;
        EXPECT_EQ(filesIn(dir.path()), expected) << c.name;
    }
}

} // namespace
} // namespace vi
