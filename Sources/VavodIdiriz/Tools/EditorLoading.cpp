#include "VavodIdiriz/Tools/EditorLoading.h"

#include "RecordCore/Editor/EditorModel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace vi::app {

namespace {

// How long an edit's plan may take to arrive (a long recording's, on a busy machine).
constexpr int planLimitMs = 10000;
// How long the editor's last background work may take to let go of it at the end.
constexpr int releaseLimitMs = 10000;

} // namespace

std::shared_ptr<EditorModel> loadEditor(const std::filesystem::path& video, const std::filesystem::path& folder,
                                        std::optional<InputLog> log,
                                        std::function<void(const std::string&)> diagnostics, std::string& error) {
    EditorModel::LoadRequest request;
    request.source = video;
    request.folder = folder;
    request.log = std::move(log);
    // A load that fails says why in its result; later problems are passed on as they come.
    auto loaded = std::make_shared<bool>(false);
    request.environment.diagnostics = [loaded, diagnostics = std::move(diagnostics)](const std::string& line) {
        if (*loaded && diagnostics) diagnostics(line);
    };
    std::optional<EditorModel::LoadResult> result;
    QEventLoop loop;
    EditorModel::load(std::move(request), [&](EditorModel::LoadResult done) {
        result = std::move(done);
        loop.quit();
    });
    if (!result) loop.exec();
    *loaded = true;
    if (result->model == nullptr) error = result->error.empty() ? "cancelled" : result->error;
    return result->model;
}

void waitForPlan(const EditorModel& editor) {
    const QDeadlineTimer deadline(planLimitMs);
    while (editor.planPending() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(1);
    }
}

void release(std::shared_ptr<EditorModel> editor) {
    const std::weak_ptr<EditorModel> held = editor;
    editor.reset();
    const QDeadlineTimer deadline(releaseLimitMs);
    while (!held.expired() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
}

} // namespace vi::app
