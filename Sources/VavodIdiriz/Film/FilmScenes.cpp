#include "VavodIdiriz/Film/FilmScenes.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Film/Canvases.h"
#include "VavodIdiriz/Film/FilmSave.h"
#include "VavodIdiriz/Film/FilmSet.h"
#include "VavodIdiriz/Film/PictureWriter.h"
#include "VavodIdiriz/Tools/EditorLoading.h"

#include <chrono>
#include <cstdio>
#include <memory>

namespace vi::app::Film {

namespace {

using ui::InspectorSection;

// Where the wallpapers scene goes back to, in source seconds.
constexpr double wallpapersFrom = 20.0;
// The stretch the cut scene splits off and cuts, in source seconds.
constexpr double cutLength = 6.0;
// The export scene's progress runs over this many frames, then the results stand.
constexpr int exportFrames = 45;

using Clock = std::chrono::steady_clock;

class EditorSceneStage final : public SceneStage {
public:
    EditorSceneStage(FilmSet& set, const FilmTimings& timings)
        : set_(set), editor_(set.editor()), timings_(timings), writer_(timings.written) {}

    double outputDuration() const override { return editor_.plan().outputDuration(); }
    double sourceTime(double output) const override { return editor_.plan().sourceTime(output); }
    double outputTime(double source) const override { return editor_.plan().outputTime(source); }
    void showSection(InspectorSection section) override { section_ = section; }
    void act(const std::function<void()>& action) override {
        action();
        waitForPlan(editor_);
    }
    void rebuildPreview() override { set_.previewer().rebuild(editor_); }
    void showTime(double shown) override { editor_.filmShow(shown, editor_.frozenFrame()); }
    void picture(double shown, const std::filesystem::path& file) override {
        const Clock::time_point start = Clock::now();
        // A frame that cannot be grabbed leaves the player without a still; the picture is still made.
        std::optional<raster::Image> frame = set_.previewer().grab(shown);
        if (!frame && set_.previewer().built()) {
            std::fprintf(stderr, "film: no frame at %.3f s for %s\n", shown, file.c_str());
            ++drawFailures_;
        }
        const Clock::time_point grabbed = Clock::now();
        editor_.filmShow(shown, std::move(frame).value_or(raster::Image{}));
        auto picture =
            draw(set_.editorPicture(section_), pictureSize, file, true, ui::Appearance::Dark, canvases_.free([this] { writer_.synchronise(); }));
        const Clock::time_point drawn = Clock::now();
        if (picture) {
            writer_.add(std::move(*picture), file, true);
        } else {
            ++drawFailures_;
        }
        const Clock::time_point handedOver = Clock::now();
        if (timings_.pictured)
            timings_.pictured({grabbed - start, drawn - grabbed, handedOver - drawn, handedOver - start});
    }

    // Once every picture so far is on disk: how many could not be drawn or written.
    int finishPictures() { return drawFailures_ + writer_.finish(); }

private:
    FilmSet& set_;
    EditorModel& editor_;
    const FilmTimings& timings_;
    InspectorSection section_ = InspectorSection::background;
    int drawFailures_ = 0;
    Canvases canvases_;
    PictureWriter writer_; // after the canvases: the pictures it still holds share theirs
};

std::function<void()> setWallpaper(EditorModel& editor, std::string preset) {
    return [&editor, preset] { editor.update(std::nullopt, [&](Project& p) { p.wallpaperPreset = preset; }); };
}

std::function<void()> setFormat(EditorModel& editor, std::string format) {
    return [&editor, format] { editor.update(std::nullopt, [&](Project& p) { p.format = format; }); };
}

} // namespace

std::vector<Scene> scenes(FilmSet& set) {
    EditorModel& editor = set.editor();
    // The source moment the cut scene splits at, shared by its actions.
    auto remembered = std::make_shared<double>(0.0);
    std::vector<Scene> all;
    all.push_back({"1-skip", InspectorSection::background, 150, std::nullopt, {}, {}});
    all.push_back({"2-zoom", InspectorSection::background, 84, std::nullopt, {}, {}});
    all.push_back({"3-wallpapers", InspectorSection::background, 135, std::nullopt,
                   {{32, setWallpaper(editor, "peaks-dusk")},
                    {66, setWallpaper(editor, "mesh-sorbet")},
                    {100, setWallpaper(editor, "wave-sonora")}},
                   {}});
    all.push_back({"4-formats", InspectorSection::background, 120, std::nullopt,
                   {{36, setFormat(editor, "9:16")}, {80, setFormat(editor, "4:5")}}, {}});
    all.push_back({"5-camera", InspectorSection::camera, 105, std::nullopt,
                   {{24, [&editor] { editor.update(std::nullopt, [](Project& p) { p.cameraShow = true; }); }},
                    // The older shape switch only: the bubble's drawn shape stays as it is.
                    {66, [&editor] { editor.update(std::nullopt, [](Project& p) { p.cameraCircle = false; }); }}},
                   {}});
    all.push_back({"6-cut", InspectorSection::camera, 130, std::nullopt,
                   {{14,
                     [&editor, remembered] {
                         *remembered = editor.plan().sourceTime(editor.time());
                         editor.split();
                     }},
                    // The recorder puts the playhead back on its own time right after, so this
                    // move shows in no frame and the next split falls where the playhead is then.
                    {40, [&editor, remembered] {
                         editor.filmShow(editor.plan().outputTime(*remembered + cutLength), editor.frozenFrame());
                     }},
                    {54, [&editor] { editor.split(); }},
                    {74, [&editor, remembered] {
                         editor.setSelection(EditorSelection::range(TimeRange(*remembered, *remembered + cutLength)));
                     }},
                    {96, [&editor] { editor.deleteSelection(); }}},
                   {}});
    all.push_back({"7-export", InspectorSection::camera, 66, std::nullopt, {}, [&editor](int index) {
                       if (index <= exportFrames) {
                           editor.filmShowExport("3 videos", double(index) / exportFrames, {});
                       } else {
                           editor.filmShowExport("3 videos", std::nullopt,
                                                 {"/tmp/youtube.mp4", "/tmp/x.mp4", "/tmp/shorts.mp4"});
                       }
                   }});
    return all;
}

int recordScenes(FilmSet& set, const std::filesystem::path& folder, double start,
                 const std::optional<std::string>& only, const FilmTimings& timings) {
    EditorSceneStage stage(set, timings);
    double t = start;
    for (Scene& scene : scenes(set)) {
        if (scene.name == "3-wallpapers") scene.start = set.editor().plan().outputTime(wallpapersFrom);
        const bool rendered = !only || *only == scene.name;
        t = recordScene(stage, scene, scene.start.value_or(t), folder, rendered);
        // A scene's line comes once its pictures are all on disk.
        stage.finishPictures();
        std::printf("%s\n", summaryLine(scene, t, set.editor().plan().outputDuration()).c_str());
        std::fflush(stdout);
    }
    return stage.finishPictures();
}

} // namespace vi::app::Film
