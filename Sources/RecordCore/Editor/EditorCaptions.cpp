// Captions from the recording's speech for the editor model: the run on the captions thread,
// its progress and its outcome on the GUI thread, the words as one undo step.
#include "RecordCore/Editor/EditorModel.h"

#include "Platform/Media/MediaError.h"
#include "RecordCore/Captions/CaptionWorker.h"
#include "RecordCore/Captions/Transcriber.h"
#include "RecordCore/Editor/EditorWork.h"
#include "RecordCore/Editor/Film.h"

namespace vi {

const char* const EditorModel::kNoSpeechFound = "No speech found. Record with Mic on to get captions.";

void EditorModel::generateCaptions(std::optional<std::string> language) {
    if (Film::active) return;
    if (std::holds_alternative<CaptionState::Working>(captionState_.value)) return;
    publish(captionState_, CaptionState{CaptionState::Working{0}}, &EditorModel::captionStateChanged);
    const uint64_t run = ++captionRun_;

    // The run holds the model: closing the editor does not stop it, and its words are saved.
    std::shared_ptr<EditorModel> self = shared_from_this();
    Transcriber::Options options;
    options.language = std::move(language);
    options.log = environment_.diagnostics;
    const auto source = source_;
    const auto transcribe = environment_.transcribe;
    CaptionWorker::shared().post([self, run, source, transcribe, options](const std::function<bool()>& shouldStop) mutable {
        EditorModel* model = self.get();
        options.shouldStop = shouldStop;
        options.progress = [model, run](double fraction) {
            editorwork::onGuiThread(model, [model, run, fraction] {
                // A late value, or one of an earlier run, changes nothing.
                if (run != model->captionRun_ ||
                    !std::holds_alternative<CaptionState::Working>(model->captionState_.value))
                    return;
                model->publish(model->captionState_, CaptionState{CaptionState::Working{fraction}},
                               &EditorModel::captionStateChanged);
            });
        };
        std::optional<std::vector<CaptionWord>> words;
        std::string failure;
        try {
            words = transcribe(source, options);
        } catch (const Transcriber::Stopped&) {
            // The application is quitting: nothing of the run is kept, and the model is let go
            // where it lives.
            editorwork::onGuiThread(model, [self = std::move(self)] {});
            return;
        } catch (const Transcriber::Failure& error) {
            failure = error.message();
        } catch (const media::MediaError& error) {
            // Only the recording's sound is read here, whichever part of the file failed.
            if (options.log) options.log("captions: " + error.message());
            failure = Transcriber::kUnreadableSound;
        } catch (const std::exception& error) {
            failure = error.what();
        }
        // The model is let go on the GUI thread, where it lives.
        editorwork::onGuiThread(model, [self = std::move(self), run, words = std::move(words), failure]() {
            self->finishCaptions(run, words, failure);
        });
    });
}

void EditorModel::finishCaptions(uint64_t run, const std::optional<std::vector<CaptionWord>>& words,
                                 const std::string& failure) {
    if (run != captionRun_) return;
    if (!words) {
        publish(captionState_, CaptionState{CaptionState::Failed{failure}}, &EditorModel::captionStateChanged);
        return;
    }
    if (words->empty()) {
        publish(captionState_, CaptionState{CaptionState::Failed{kNoSpeechFound}}, &EditorModel::captionStateChanged);
        return;
    }
    // Its own undo step: no label, so it never joins a neighbouring edit.
    update(std::nullopt, [&](Project& project) {
        project.captions = *words;
        project.showCaptions = true;
    });
    publish(captionState_, CaptionState{CaptionState::Done{}}, &EditorModel::captionStateChanged);
}

} // namespace vi
