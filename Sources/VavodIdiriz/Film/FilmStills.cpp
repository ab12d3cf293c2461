#include "VavodIdiriz/Film/FilmStills.h"

#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Film/FilmSave.h"
#include "VavodIdiriz/Film/FilmSet.h"
#include "VavodIdiriz/Session/Countdown.h"
#include "VavodIdiriz/Session/RecordingHUD.h"
#include "VavodIdiriz/Tools/EditorLoading.h"

#include <QtGlobal>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

namespace vi::app::Film {

namespace {

using ui::Appearance;
using ui::InspectorSection;

constexpr QSize countdownSize{240, 240};
constexpr QSize panelSize{300, 82};
// The moments pictured, in source seconds: the stills' busy stretch with its spoken words, and
// the home screen's live picture in the full run.
constexpr double stillsMoment = 30.0;
constexpr double homeMoment = 41.0;
// The sample caption: nine words from 28.6 s, one every 0.32 s, each shown 0.28 s.
constexpr std::array<const char*, 9> sampleWords{"Four", "agents", "fix", "one", "bug", "at", "the", "same", "time."};
constexpr double firstWordAt = 28.6;
constexpr double wordSpacing = 0.32;
constexpr double wordLength = 0.28;
// The recording panel shows these seconds, one picture each.
constexpr int firstElapsed = 12;
constexpr int panelPictures = 4;

// The names the stills go by: the section's word in the code, not its title in the rail.
constexpr std::array<std::pair<InspectorSection, const char*>, 8> stillNames{{
    {InspectorSection::background, "background"},
    {InspectorSection::frame, "frame"},
    {InspectorSection::cursor, "cursor"},
    {InspectorSection::camera, "camera"},
    {InspectorSection::captions, "captions"},
    {InspectorSection::automatic, "auto"},
    {InspectorSection::text, "text"},
    {InspectorSection::settings, "settings"},
}};

SharedList<CaptionWord> sampleCaption() {
    std::vector<CaptionWord> words;
    for (std::size_t i = 0; i < sampleWords.size(); ++i) {
        const double start = firstWordAt + wordSpacing * double(i);
        words.push_back({sampleWords[i], start, start + wordLength});
    }
    return words;
}

// The composed frame at `t`; none, said on standard error and counted, when a built preview
// cannot give it.
std::optional<raster::Image> grab(FilmSet& set, double t, int& failures) {
    std::optional<raster::Image> frame = set.previewer().grab(t);
    if (!frame && set.previewer().built()) {
        std::fprintf(stderr, "film: no frame at %.3f s\n", t);
        ++failures;
    }
    return frame;
}

// The home screen's live stage shows the composed recording at `t`, as if it were the screen.
void showHome(FilmSet& set, double t, int& failures) {
    set.app().filmShow(AppModel::Screen::home(), true);
    if (const auto frame = grab(set, t, failures)) set.app().filmSetLivePreview(raster::qimageView(*frame).copy());
}

int pictureEditor(FilmSet& set, InspectorSection section, const std::filesystem::path& file, Appearance look) {
    return save(set.editorPicture(section), pictureSize, file, true, look) ? 0 : 1;
}

} // namespace

int makeStills(FilmSet& set, const std::filesystem::path& folder) {
    EditorModel& editor = set.editor();
    const double t = editor.plan().outputTime(stillsMoment);
    const bool camera = !qEnvironmentVariableIsSet("FILM_NOCAM");
    editor.update(std::nullopt, [&](Project& project) {
        project.cameraShow = camera;
        project.cameraShape = "rounded";
        project.showClock = true;
        project.captions = sampleCaption();
        project.showCaptions = true;
    });
    waitForPlan(editor);
    set.previewer().rebuild(editor);
    int failures = 0;
    editor.filmShow(t, grab(set, t, failures).value_or(raster::Image{}));
    for (const auto& [section, name] : stillNames)
        failures += pictureEditor(set, section, folder / ("still-" + std::string(name) + ".jpg"), Appearance::Dark);
    for (const auto& [section, name] : stillNames) {
        if (section != InspectorSection::background && section != InspectorSection::settings) continue;
        failures += pictureEditor(set, section, folder / ("light-" + std::string(name) + ".jpg"), Appearance::Light);
    }
    showHome(set, t, failures);
    failures += save(set.homePicture(), pictureSize, folder / "home.jpg", true, Appearance::Dark) ? 0 : 1;
    failures += save(set.homePicture(), pictureSize, folder / "light-home.jpg", true, Appearance::Light) ? 0 : 1;
    return failures;
}

int makeOpening(FilmSet& set, const std::filesystem::path& folder) {
    int failures = 0;
    showHome(set, set.editor().plan().outputTime(homeMoment), failures);
    failures += save(set.homePicture(), pictureSize, folder / "home.jpg", true, Appearance::Dark) ? 0 : 1;
    {
        ui::Countdown countdown(set.app());
        for (int i = 0; i < AppModel::countdownFrom; ++i) {
            set.app().filmSetCountdown(AppModel::countdownFrom - i);
            const auto file = folder / ("count-" + std::to_string(i) + ".jpg");
            failures += save(countdown, countdownSize, file, false, Appearance::Dark) ? 0 : 1;
        }
    }
    ui::RecordingHUD panel(set.app());
    for (int i = 0; i < panelPictures; ++i) {
        set.app().filmSetElapsed(firstElapsed + i);
        const auto file = folder / ("hud-" + std::to_string(i) + ".jpg");
        failures += save(panel, panelSize, file, false, Appearance::Dark) ? 0 : 1;
    }
    return failures;
}

} // namespace vi::app::Film
