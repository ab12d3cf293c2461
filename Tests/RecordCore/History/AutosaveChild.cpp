// Saves a growing project in a loop, telling each save once it is on disk, for a test that
// kills it mid-save. Usage: AutosaveChild <folder>.
#include "RecordCore/History/Autosave.h"
#include "RecordCore/History/EditorClock.h"

#include <cstdio>

namespace {

// A clock whose timers never fire: every save here is handed over by flush().
class StillClock final : public vi::EditorClock {
public:
    double now() const override { return 0; }
    std::unique_ptr<Timer> after(double, std::function<void()>) override { return std::make_unique<Timer>(); }
};

// Enough caption words that a write takes a while, so kills land inside writes too.
constexpr int kCaptionWords = 10000;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    vi::Project project;
    project.captions = std::vector<vi::CaptionWord>();
    for (int i = 0; i < kCaptionWords; ++i) project.captions->edit().push_back({"word", i * 0.5, i * 0.5 + 0.4});
    vi::Autosave autosave(argv[1], std::make_shared<StillClock>(), false, {});
    for (int n = 1;; ++n) {
        project.title = "snapshot " + std::to_string(n);
        autosave.schedule(project);
        autosave.flush();
        vi::Autosave::waitForWrites();
        std::printf("%d\n", n);
        std::fflush(stdout);
    }
}
