// Opening a recording in the editor: the contents are read, planned and their first preview is
// built on a worker; the model is made on the GUI thread with that preview in its player.
#include "RecordCore/Editor/CameraCheck.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Editor/EditorWork.h"
#include "RecordCore/Editor/RecordingContents.h"
#include "RecordCore/Documents/RecordError.h"
#include "RecordCore/Planning/Planner.h"

#include <future>

namespace vi {

void EditorModel::load(LoadRequest request, std::function<void(LoadResult)> done) {
    auto shared = std::make_shared<LoadRequest>(std::move(request));
    editorwork::inBackground([shared, done = std::move(done)]() mutable {
        std::optional<Contents> contents;
        LoadResult failed;
        std::vector<std::string> diagnostics;
        std::optional<media::Asset> asset;
        // A camera recording that cannot be shown is left out rather than failing the preview;
        // it is looked at while the rest is read.
        const auto cameraRecording = cameraFile(shared->source, shared->log);
        auto cameraLook = std::async(std::launch::async, [cameraRecording] {
            std::pair<std::optional<std::string>, std::string> found; // the problem, and its detail
            if (cameraRecording) found.first = CameraCheck::problem(*cameraRecording, found.second);
            return found;
        });
        // The compositor of the first preview, the longest part of it, is made from the project
        // while the activity is still being read.
        std::future<std::shared_ptr<const Compositor>> prepared;
        const auto known = [&](const Project& project, const SourceInfo& info) {
            const bool hasCamera = cameraRecording.has_value();
            prepared = std::async(std::launch::async,
                                  [project, info, hasCamera] { return Preview::compositor(project, info, hasCamera); });
        };
        try {
            contents = RecordingContents::read(*shared, diagnostics, &asset, known);
        } catch (const RecordingContents::Cancelled&) {
            failed.cancelled = true;
        } catch (const RecordError& error) {
            failed.error = error.description();
        } catch (const std::exception& error) {
            diagnostics.push_back(std::string("editor: failed to open: ") + error.what());
            failed.error = RecordError::readFailed().description();
        }
        // Taken (or waited for, when the load goes no further) before anything is told: nothing
        // of the load runs on once its end is known.
        std::shared_ptr<const Compositor> compositor;
        try {
            if (prepared.valid()) compositor = prepared.get();
        } catch (const std::exception&) {
            // Made again by the build, which tells why it fails.
        }
        if (auto [problem, detail] = cameraLook.get(); problem && contents) {
            diagnostics.push_back("editor: the camera recording " + cameraRecording->string() + " is left out: " + detail);
            contents->cameraProblem = std::move(problem);
        }
        // The plan and the first preview are made here too, from the recording already open:
        // the GUI thread only puts them in place. A preview that cannot be built leaves the
        // player empty, as a failed rebuild does; the recording still opens.
        std::optional<Plan> plan;
        std::optional<Preview::Built> built;
        std::optional<std::filesystem::path> camera;
        if (contents && !(shared->cancel && shared->cancel->load())) {
            const Contents& c = *contents;
            plan = Planner::plan(c.info, c.samples, c.log, c.project, viewportAspect(c.project, c.info));
            if (!c.cameraProblem) camera = cameraRecording;
            try {
                built = Preview::build(asset ? std::move(*asset) : media::Asset::open(c.source), *plan, c.project, c.log,
                                       camera, nullptr, std::move(compositor));
            } catch (const std::exception& error) {
                diagnostics.push_back(std::string("editor: the preview could not be built: ") + error.what());
            }
        }
        editorwork::onGuiThread([shared, done = std::move(done), contents = std::move(contents),
                                 failed = std::move(failed), diagnostics = std::move(diagnostics),
                                 plan = std::move(plan), built = std::move(built),
                                 hasCamera = camera.has_value()]() mutable {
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
            auto model = makePlanned(std::move(*contents), shared->environment, plan);
            model->attachView(shared->view);
            if (built) model->installItem(std::move(*built), std::move(*plan), hasCamera, nullptr);
            model->makeFilmstrip();
            LoadResult loaded;
            loaded.model = model;
            done(std::move(loaded));
        });
    });
}

} // namespace vi
