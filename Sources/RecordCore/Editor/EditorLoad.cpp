// Opening a recording in the editor: the contents are read on a worker, the model is made on the
// GUI thread, and the load finishes once the first preview is in the player.
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/EditorWork.h"
#include "RecordCore/Editor/RecordingContents.h"
#include "RecordCore/Documents/RecordError.h"

namespace vi {

void EditorModel::load(LoadRequest request, std::function<void(LoadResult)> done) {
    auto shared = std::make_shared<LoadRequest>(std::move(request));
    editorwork::inBackground([shared, done = std::move(done)]() mutable {
        std::optional<Contents> contents;
        LoadResult failed;
        std::vector<std::string> diagnostics;
        try {
            contents = RecordingContents::read(*shared, diagnostics);
        } catch (const RecordingContents::Cancelled&) {
            failed.cancelled = true;
        } catch (const RecordError& error) {
            failed.error = error.description();
        } catch (const std::exception& error) {
            diagnostics.push_back(std::string("editor: failed to open: ") + error.what());
            failed.error = RecordError::readFailed().description();
        }
        editorwork::onGuiThread([shared, done = std::move(done), contents = std::move(contents),
                                 failed = std::move(failed), diagnostics = std::move(diagnostics)]() mutable {
            const auto& diagnose = shared->environment.diagnostics;
            if (diagnose)
                for (const auto& line : diagnostics) diagnose(line);
            if (contents && shared->cancel && shared->cancel->load()) {
                failed.cancelled = true;
                contents.reset();
            }
            if (!contents) {
                done(std::move(failed));
                return;
            }
            auto model = make(std::move(*contents), shared->environment);
            model->attachView(shared->view);
            model->loadPreview([model, done = std::move(done)]() mutable {
                model->makeFilmstrip();
                LoadResult loaded;
                loaded.model = model;
                done(std::move(loaded));
            });
        });
    });
}

} // namespace vi
