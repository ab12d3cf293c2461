#pragma once

#include "RecordCore/Editor/EditorModel.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "VavodIdiriz/Timeline/LaneStack.h"
#include "VavodIdiriz/Timeline/TimelineEditor.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace vi::test {

// The one-minute recording every timeline test opens, made once per run of the suite.
inline const std::filesystem::path& minuteRecording() {
    static TempDir folder;
    static const std::filesystem::path path = [] {
        RecordingSpec spec;
        spec.duration = 60;
        spec.fps = 10;
        spec.motionStart = 5;
        return makeRecording(folder / "Minute.mp4", spec).path;
    }();
    return path;
}

inline const Uuid& manualSpeedId() {
    static const Uuid id = Uuid::random();
    return id;
}

// One interior cut over [20, 25], a manual 4× block over [30, 40], automatic zooms.
inline Project editedProject() {
    Project project;
    project.cuts = {TimeRange(20, 25)};
    project.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(manualSpeedId(), 30, 40, 4, SpeedSegment::Reason::manual)};
    return project;
}

// `recording` opened with `project` (written into `folder`) through the real loader, once its
// filmstrip is made.
inline std::shared_ptr<EditorModel> loadWithFilmstrip(const std::filesystem::path& recording, const Project& project,
                                                      const std::filesystem::path& folder) {
    if (!project.save(folder / "project.json")) throw std::runtime_error("the project was not written");
    EditorModel::LoadRequest request;
    request.source = recording;
    request.folder = folder;
    request.environment.player.sound = false;
    auto result = loadNow(std::move(request));
    if (!result.model) throw std::runtime_error("the recording did not load: " + result.error);
    spinUntil([&] { return !result.model->filmstrip().empty(); }, std::chrono::seconds(30));
    return result.model;
}

// The minute loaded through the real loader with its filmstrip, in a timeline of a shown window.
struct TimelineFixture {
    TempDir folder;
    std::shared_ptr<EditorModel> model;
    std::unique_ptr<QWidget> window;
    ui::TimelineEditor* timeline = nullptr;

    // Vertical centres of the rows in the lane stack.
    static constexpr double rulerY = ui::timeline::ruler / 2;
    static constexpr double clipY = ui::timeline::clipTop + ui::timeline::strip / 2;
    static constexpr double speedY = ui::timeline::speedTop + ui::timeline::lane / 2;
    static constexpr double zoomY = ui::timeline::zoomTop + ui::timeline::lane / 2;

    explicit TimelineFixture(const Project& project = editedProject(), int width = 1118,
                             const std::filesystem::path& recording = minuteRecording()) {
        model = loadWithFilmstrip(recording, project, folder.path());
        window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        timeline = new ui::TimelineEditor(model, window.get());
        column->addWidget(timeline);
        window->resize(width, int(ui::timeline::height));
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    ~TimelineFixture() {
        window.reset();
        release(std::move(model));
    }

    ui::timeline::LaneStack* lanes() const { return timeline->laneStack(); }
    double pps() const { return timeline->pps(); }
    // A point of the lane stack at an output time, or at a source time, and a row's y.
    QPoint atOutput(double output, double y) const { return lanes()->at(output * pps(), y); }
    QPoint atSource(double source, double y) const { return atOutput(model->plan().outputTime(source), y); }
    void click(QPoint at) const {
        QTest::mouseClick(lanes(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    void planned() const { waitForPlan(*model); }
};

} // namespace vi::test
