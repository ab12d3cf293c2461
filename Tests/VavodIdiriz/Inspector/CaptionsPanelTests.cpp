// The Captions panel on real editor models: captions made by the real speech engine from a
// short spoken recording and from a silent one, the language menu by mouse and keyboard.
#include "ContentPanelsSupport.h"

#include "RecordCore/Captions/Transcriber.h"
#include "RecordCore/History/Autosave.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/SpokenSound.h"
#include "Support/SyntheticRecording.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/CaptionsPanel.h"
#include "VavodIdiriz/Inspector/Panels/GenerateControl.h"
#include "VavodIdiriz/Inspector/Panels/LanguageRow.h"
#include "VavodIdiriz/Inspector/Panels/ProgressRing.h"

#include <QMenu>
#include <QSettings>

#include <chrono>

namespace vi::ui {
namespace {

using test::click;
using test::Shown;
using test::undoSteps;

// A settings file of the test's own.
struct Settings {
    // Declared before settings, whose path is built from it: members are built in declaration
    // order and destroyed in reverse, so the folder outlives the QSettings object.
    vi::test::TempDir folder;
    // An INI file at an explicit path, so the panel's languageKey value lands in this test's
    // folder, where the test sets it and reads it back.
    QSettings settings{QString::fromStdString((folder / "settings.ini").string()), QSettings::IniFormat};
};

// A three-second recording opened through the real loader; its microphone track holds a spoken
// line, or only a microphone's noise.
struct SpokenFixture {
    vi::test::TempDir folder;
    std::shared_ptr<EditorModel> model;
    // The language each run handed to the real engine.
    std::shared_ptr<std::vector<std::optional<std::string>>> asked = std::make_shared<std::vector<std::optional<std::string>>>();

    // `speech` picks the microphone track: either the spoken phrase or only a noise floor. The
    // rest of the recording is identical.
    explicit SpokenFixture(bool speech) {
        vi::test::RecordingSpec spec;
        spec.width = 320;
        spec.height = 180;
        spec.fps = 30;
        spec.duration = 3;
        spec.motionStart = 100;
        const vi::test::SoundSpec microphone = speech ? vi::test::speak({{"open the window", 0.5}}, 3).sound : vi::test::noiseFloor(3);
        spec.sounds = {vi::test::SoundSpec::tone(330, 0.2), microphone};
        std::filesystem::create_directories(folder / "talk");
        const auto recording = vi::test::makeRecording(folder / "talk" / "recording.mp4", spec);
        EditorModel::LoadRequest request;
        request.source = recording.path;
        request.libraryRoot = folder.path();
        // A manual clock stands still unless something moves it; these tests never move it and
        // wait on the caption state instead.
        request.environment.clock = std::make_shared<vi::test::ManualClock>();
        request.environment.player.sound = false;
        // Records options.language, then hands the same source and options to the real
        // Transcriber::words. The lambda holds its own copy of the shared `asked` pointer, so the
        // vector lives as long as either holder.
        request.environment.transcribe = [asked = asked](const std::filesystem::path& source, const Transcriber::Options& options) {
            asked->push_back(options.language);
            return Transcriber::words(source, options);
        };
        auto loaded = vi::test::loadNow(std::move(request));
        // A failed load leaves model empty and prints loaded.error; each test then stops at its
        // own ASSERT_TRUE(f.model).
        EXPECT_TRUE(loaded.model) << loaded.error;
        model = loaded.model;
    }
    // Members are destroyed after this body, so the pending save is flushed and autosave writes
    // are waited for while the folder still exists, and the model is released before it.
    ~SpokenFixture() {
        if (model) model->flushSave();
        Autosave::waitForWrites();
        vi::test::release(std::move(model));
    }

    bool working() const { return std::holds_alternative<CaptionState::Working>(model->captionState().value); }
    // Spins the event loop in 5 ms slices until the state leaves Working or 60 seconds pass. On a
    // timeout it just returns, and the checks that follow see the unfinished state.
    void finish() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (working() && std::chrono::steady_clock::now() < deadline) vi::test::spin(std::chrono::milliseconds(5));
    }
};

// The percentage is cut, not rounded: 0.999 gives 99% and only 1 gives 100%. A ring at zero
// progress still draws ProgressRing::stub.
TEST(CaptionsPanel, ListeningCutsTheFractionAndTheRingKeepsAStub) {
    for (const auto& [fraction, text] : std::vector<std::pair<double, QString>>{
             {0, "Listening… 0%"}, {0.42, "Listening… 42%"}, {0.999, "Listening… 99%"}, {1, "Listening… 100%"}})
        EXPECT_EQ(listeningText(fraction), text);
    ProgressRing ring;
    ring.setProgress(0);
    EXPECT_DOUBLE_EQ(ring.shownArc(), ProgressRing::stub);
}

TEST(CaptionsPanel, WithoutCaptionsTheStyleGroupIsInertAndThereIsNoSwitchOrReset) {
    vi::test::EditorFixture f;
    Settings s;
    Shown<CaptionsPanel> shown(f.model, s.settings);
    CaptionsPanel* panel = shown.panel;
    EXPECT_FALSE(panel->showSwitch()->isVisible());
    EXPECT_EQ(panel->resetButton(), nullptr);
    EXPECT_EQ(panel->generate()->button()->label(), "Generate captions");
    EXPECT_FALSE(panel->styleGroup()->isEnabled());
    // The style group is disabled, so this click reaches no tile and makes no edit; canUndo stays
    // false.
    click(panel->styleTiles()[0]);
    EXPECT_FALSE(f.model->canUndo());
    EXPECT_EQ(panel->languageRow()->current(), "This computer's language");
}

TEST(CaptionsPanel, WithCaptionsTheResetRestoresTheLookInOneStepAndKeepsTheWords) {
    Project project;
    project.captions = std::vector<CaptionWord>{CaptionWord{"hello", 1.0, 1.4}};
    project.showCaptions = true;
    vi::test::EditorFixture f(project);
    Settings s;
    Shown<CaptionsPanel> shown(f.model, s.settings);
    CaptionsPanel* panel = shown.panel;
    EXPECT_TRUE(panel->showSwitch()->isVisible());
    EXPECT_EQ(panel->showSwitch()->detail(), "1 words, timed to your voice");
    EXPECT_EQ(panel->generate()->button()->label(), "Generate again");
    EXPECT_TRUE(panel->styleGroup()->isEnabled());
    EXPECT_EQ(panel->textSize()->value(), 0.045);

    click(panel->styleTiles()[3]);
    EXPECT_EQ(f.model->project().captionStyle, "boxed");
    EXPECT_TRUE(panel->styleTiles()[3]->isOn());
    // Clicks at the slider's right edge and at x = 1 on the other slider change both values, so
    // the reset has three fields to restore.
    click(panel->textSize(), QPoint(panel->textSize()->width() - 1, SliderField::height / 2));
    click(panel->fromBottom(), QPoint(1, SliderField::height / 2));
    ASSERT_NE(panel->resetButton(), nullptr);
    click(panel->resetButton());
    const Project& reset = f.model->project();
    EXPECT_EQ(reset.captionStyle, "highlight");
    EXPECT_EQ(reset.captionSize, 0.045);
    EXPECT_EQ(reset.captionBottom, 0.08);
    EXPECT_TRUE(reset.captions.has_value());
    EXPECT_TRUE(reset.showCaptions);
    // One undo goes straight back to 'boxed', which holds only if the reset wrote style, size and
    // bottom in a single step.
    f.model->undo();
    EXPECT_EQ(f.model->project().captionStyle, "boxed") << "the reset was one step";

    click(panel->showSwitch());
    EXPECT_FALSE(f.model->project().showCaptions);
}

TEST(CaptionsPanel, ASilentRecordingFailsInRedAndTheNextClickListensAgain) {
    SpokenFixture f(false);
    ASSERT_TRUE(f.model);
    Settings s;
    // Set before the click; the panel passes this code to the engine with each run.
    s.settings.setValue(CaptionsPanel::languageKey, "en-US");
    Shown<CaptionsPanel> shown(f.model, s.settings);
    GenerateControl* generate = shown.panel->generate();
    click(generate->button());
    EXPECT_TRUE(generate->progressRow()->isVisible());
    EXPECT_FALSE(generate->button()->isVisible());
    EXPECT_TRUE(generate->listening().startsWith("Listening… "));
    f.finish();
    ASSERT_NE(generate->failure(), nullptr);
    // A silent recording ends with exactly the kNoSpeechFound message, and the button returns for
    // another try.
    EXPECT_EQ(generate->failure()->text(), QString::fromUtf8(EditorModel::kNoSpeechFound));
    EXPECT_TRUE(generate->button()->isVisible());

    click(generate->button());
    EXPECT_EQ(generate->failure(), nullptr) << "the message goes with the next click";
    EXPECT_TRUE(generate->progressRow()->isVisible());
    // Waits out the second run too, so nothing is still working when the fixture flushes and
    // releases the model.
    f.finish();
}

TEST(CaptionsPanel, ASpokenRecordingGetsItsCaptionsAndTheSwitch) {
    SpokenFixture f(true);
    ASSERT_TRUE(f.model);
    Settings s;
    s.settings.setValue(CaptionsPanel::languageKey, "en-US");
    Shown<CaptionsPanel> shown(f.model, s.settings);
    click(shown.panel->generate()->button());
    f.finish();
    // Done, with captions stored, brings the with-captions layout: the switch visible and on, the
    // reset present and the style group enabled.
    ASSERT_EQ(f.model->captionState(), CaptionState{CaptionState::Done{}});
    ASSERT_TRUE(f.model->project().captions.has_value());
    EXPECT_TRUE(shown.panel->showSwitch()->isVisible());
    EXPECT_TRUE(shown.panel->showSwitch()->isOn());
    EXPECT_EQ(shown.panel->generate()->button()->label(), "Generate again");
    EXPECT_NE(shown.panel->resetButton(), nullptr);
    EXPECT_TRUE(shown.panel->styleGroup()->isEnabled());
}

TEST(CaptionsPanel, AnUnlistedCodeReadsEnglishAndGoesOnUnchangedAndAutoGoesAsNone) {
    SpokenFixture f(false);
    ASSERT_TRUE(f.model);
    Settings s;
    s.settings.setValue(CaptionsPanel::languageKey, "xx-YY");
    Shown<CaptionsPanel> shown(f.model, s.settings);
    // The row falls back to 'English' for a code it does not list, while the setting keeps the
    // unlisted code.
    EXPECT_EQ(shown.panel->languageRow()->current(), "English");
    click(shown.panel->generate()->button());
    f.finish();
    // This is changed after the panel was built, yet the second run gets nullopt, so the panel
    // reads the setting at each click.
    s.settings.setValue(CaptionsPanel::languageKey, "auto");
    click(shown.panel->generate()->button());
    f.finish();
    // One entry per click: xx-YY passed through as it stands, then 'auto' passed as no language.
    ASSERT_EQ(f.asked->size(), 2u);
    EXPECT_EQ(f.asked->at(0), std::optional<std::string>("xx-YY"));
    EXPECT_EQ(f.asked->at(1), std::nullopt);
    // The engine answered each run; its answer is shown in red.
    ASSERT_NE(shown.panel->generate()->failure(), nullptr);
    // Only that some message shows is checked, not which one.
    EXPECT_FALSE(shown.panel->generate()->failure()->text().isEmpty());
}

// Space and Return each open the menu from the focused row. Two Down presses and Return then pick
// the French entry, which writes fr-FR to the settings.
TEST(CaptionsPanel, TheLanguageMenuWorksFromTheKeyboard) {
    vi::test::EditorFixture f;
    Settings s;
    Shown<CaptionsPanel> shown(f.model, s.settings);
    LanguageRow* row = shown.panel->languageRow();
    row->setFocus();
    for (const auto key : {Qt::Key_Space, Qt::Key_Return}) {
        QTest::keyClick(row, key);
        QMenu* menu = row->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().size(), int(CaptionsPanel::languages.size()));
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        // Lets the menu's chosen action be delivered before the checks read its result.
        QCoreApplication::processEvents();
        EXPECT_EQ(s.settings.value(CaptionsPanel::languageKey).toString(), "fr-FR");
        EXPECT_EQ(row->current(), "Français");
        // Puts the setting back, so the Return round starts where the Space round did and its
        // fr-FR check proves the second pick.
        s.settings.setValue(CaptionsPanel::languageKey, "auto");
    }
    EXPECT_FALSE(f.model->canUndo()) << "the language is no edit of the project";
}

} // namespace
} // namespace vi::ui
