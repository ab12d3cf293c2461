#pragma once

#include <QWidget>

#include <filesystem>

namespace vi {
class AppModel;
class CameraPreview;
class Microphones;
class RecordingListModel;
}

namespace vi::ui {

class ChipToggle;
class GlassPill;
class HomeStage;
class MicControl;
class RecentsColumn;
class RecordButton;

// The home screen: the headline, the stage, the row of capture controls (what to record, system
// sound, microphone, camera, Agent mode, Record) and the column of recordings on the right. It
// shows the session model and hands every choice to it; it keeps nothing of its own.
class HomeView : public QWidget {
public:
    static constexpr int columnWidth = 300;
    static constexpr int sourceTextWidth = 260;

    HomeView(AppModel& model, Microphones& microphones, CameraPreview& cameraPreview, RecordingListModel* recordings,
             const std::filesystem::path& libraryRoot, QWidget* parent = nullptr);

    HomeStage* stage() const { return stage_; }
    GlassPill* sourceButton() const { return source_; }
    ChipToggle* soundChip() const { return sound_; }
    MicControl* micControl() const { return mic_; }
    GlassPill* cameraButton() const { return camera_; }
    GlassPill* agentButton() const { return agent_; }
    RecordButton* recordButton() const { return record_; }
    RecentsColumn* recents() const { return recents_; }

    // Opens the source menu under its button (made afresh from the model).
    void openSourceMenu();

    static QString agentHelp(bool seesKeys);

private:
    void refresh();

    AppModel& model_;
    HomeStage* stage_;
    GlassPill* source_;
    ChipToggle* sound_;
    MicControl* mic_;
    GlassPill* camera_;
    GlassPill* agent_;
    RecordButton* record_;
    RecentsColumn* recents_;
};

} // namespace vi::ui
