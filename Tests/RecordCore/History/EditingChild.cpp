// An editing session of a recording folder in a process of its own, for a test that takes the
// folder's write access away from the saver. Usage: EditingChild <folder> [<uid>].
//
// With a uid (the test gives one when it runs as root, whom no folder permission stops), the
// process first becomes that user for good, so the folder's permissions apply to its saves.
// It then says whether it may write the folder, what it tells of a damaged project ("notice: "
// and the text; again whenever that changes) and the padding of the project it opened, and
// makes one edit per line read ("padding <value>"), telling its diagnostic lines and then its
// save problem once the save is written; "save" writes what is unsaved now and tells whether it
// could. It ends when its input does.
#include "Support/Editor/ManualClock.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/RecordingContents.h"
#include "RecordCore/History/Autosave.h"
#include "Support/GuiEvents.h"

#include <QCoreApplication>

#include <grp.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

namespace {

void tell(const std::string& line) { std::cout << line << std::endl; } // each line as it comes

// Groups and group first: once the user is given up, they can no longer be.
bool becomeUser(uid_t uid) {
    return setgroups(0, nullptr) == 0 && setgid(gid_t(uid)) == 0 && setuid(uid) == 0 && getuid() == uid &&
           geteuid() == uid;
}

// Lets the model's background work come back and its save be written and reported.
void settle(const std::shared_ptr<vi::EditorModel>& model) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
        vi::test::spin(std::chrono::milliseconds(2));
    } while (model.use_count() > 1 && std::chrono::steady_clock::now() < deadline);
    vi::Autosave::waitForWrites();
    // Each write posts its report before the writer counts it done: it is on its way here.
    vi::test::deliverPosted();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) return 2;
    const std::filesystem::path folder = argv[1];
    if (argc == 3 && !becomeUser(uid_t(std::stoul(argv[2])))) {
        tell(std::string("cannot become that user: ") + std::strerror(errno));
        return 3;
    }
    tell(std::string("may write the folder: ") + (access(folder.c_str(), W_OK) == 0 ? "yes" : "no"));

    QCoreApplication application(argc, argv);
    auto clock = std::make_shared<vi::test::ManualClock>();
    std::vector<std::string> lines;
    vi::EditorModel::Contents contents;
    contents.source = folder / "recording.mp4";
    contents.folder = folder;
    contents.info = {1920, 1080, 60, 60, false};
    const auto file = vi::RecordingContents::projectIn(folder, contents.info.duration, lines);
    contents.project = file.project;
    if (file.damaged) vi::RecordingContents::setAsideDamaged(file, contents, lines);
    for (const auto& line : lines) tell("diagnostic: " + line);
    vi::EditorModel::Environment environment;
    environment.clock = clock;
    environment.player.sound = false;
    environment.diagnostics = [](const std::string& line) { tell("diagnostic: " + line); };
    auto model = vi::EditorModel::make(std::move(contents), std::move(environment));
    const auto notice = [&model] {
        if (!model->projectNotice().empty()) tell("notice: " + model->projectNotice());
    };
    notice();
    QObject::connect(model.get(), &vi::EditorModel::projectNoticeChanged, notice);
    tell("opened with padding " + std::to_string(model->project().padding));

    for (std::string command; std::getline(std::cin, command);) {
        if (command == "save") {
            tell(std::string("saved now: ") + (model->saveNow() ? "yes" : "no"));
            continue;
        }
        constexpr std::string_view kPadding = "padding ";
        if (command.rfind(kPadding, 0) != 0) return 2;
        const double padding = std::stod(command.substr(kPadding.size()));
        model->update(std::nullopt, [padding](vi::Project& p) { p.padding = padding; });
        clock->advance(1); // past the save's delay
        settle(model);
        tell("save problem: " + model->saveProblem());
    }
    std::weak_ptr<vi::EditorModel> weak = model;
    model.reset();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!weak.expired() && std::chrono::steady_clock::now() < deadline) vi::test::spin(std::chrono::milliseconds(5));
    vi::Autosave::waitForWrites();
    return weak.expired() ? 0 : 4;
}
