// Types into a recording's title at a steady pace, as a person does, in a process of its own
// for a test that kills it mid-run. Usage: SteadyEditingChild <folder>.
//
// The editor runs on its own clock and timers, as in the application. Every 0.2 s one more
// character goes into the title; after each it says "typed <characters> at <seconds>", the
// seconds read from the monotonic clock that every process on the machine shares. It never
// stops by itself.
#include "RecordCore/Editor/EditorModel.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr int keyIntervalMs = 200;

double monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QCoreApplication application(argc, argv);
    const std::filesystem::path folder = argv[1];
    vi::EditorModel::Contents contents;
    contents.source = folder / "recording.mp4";
    contents.folder = folder;
    contents.info = {1920, 1080, 60, 60, false};
    vi::EditorModel::Environment environment;
    environment.player.sound = false;
    auto model = vi::EditorModel::make(std::move(contents), std::move(environment));

    std::string title;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        title += char('a' + title.size() % 26);
        model->update(std::string("title"), [&](vi::Project& p) { p.title = title; });
        std::printf("typed %zu at %.6f\n", title.size(), monotonicSeconds());
        std::fflush(stdout);
    });
    keys.start(keyIntervalMs);
    return application.exec();
}
