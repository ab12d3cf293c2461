// The editor window on a loaded recording: its title bar's buttons, the player area's clicks,
// the format bar's pills and Crop, the section kept in the settings, the slots, and pictures.
#include "RecordCore/Editor/EditorModel.h"
#include "Support/FilmMode.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/History/Autosave.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/Editor/EditorLoading.h"
#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/Ui/SnapshotCases.h"
#include "LoadedEditor.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/CropButton.h"
#include "VavodIdiriz/Editor/EditorStage.h"
#include "VavodIdiriz/Editor/EditorTitleBar.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Editor/FormatBar.h"
#include "VavodIdiriz/Editor/FormatPill.h"
#include "VavodIdiriz/Editor/FormatPillGroup.h"
#include "VavodIdiriz/Editor/PlayerArea.h"
#include "VavodIdiriz/Editor/PlayerSurface.h"
#include "VavodIdiriz/Editor/PresetsMenu.h"
#include "VavodIdiriz/Editor/SaveNotice.h"
#include "VavodIdiriz/Editor/SectionBinding.h"
#include "VavodIdiriz/Editor/TitleCaption.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

// The editor window shown at its usual size.
struct Window {
    // The window under test; it shares the loaded model and settings, so clicks on it can be
    // checked through loaded.model.
    EditorView view;
    // EXPECT rather than ASSERT, since an ASSERT cannot return from a constructor.
    Window(test::LoadedEditor& loaded, QSize size = {1440, 900}) : view(loaded.model, loaded.settings) {
        view.resize(size);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    EditorTitleBar& bar() { return *view.titleBar(); }
    FormatPill* pill(OutputFormat format) { return view.stage()->formatBar()->pills()->pill(format); }
};

// The shorts pill sets the format to "9:16" from the default "16:9". Undo and redo move between
// these two values, and the buttons are enabled to match. After one more undo, a click on the x
// pill discards the redo step.
TEST(EditorWindow, UndoIsOffWithoutHistoryAndRedoFollowsUndoUntilANewEdit) {
    test::LoadedEditor loaded;
    Window w(loaded);
    EXPECT_FALSE(w.bar().undoButton()->isEnabled());
    EXPECT_FALSE(w.bar().redoButton()->isEnabled());
    EXPECT_EQ(w.bar().undoButton()->toolTip(), QStringLiteral("Undo (Ctrl+Z)"));
    EXPECT_EQ(w.bar().redoButton()->toolTip(), QStringLiteral("Redo (Ctrl+Shift+Z)"));

    QTest::mouseClick(w.pill(OutputFormat::shorts), Qt::LeftButton);
    EXPECT_TRUE(w.bar().undoButton()->isEnabled());
    QTest::mouseClick(w.bar().undoButton(), Qt::LeftButton);
    EXPECT_EQ(loaded.model->project().format, "16:9");
    EXPECT_FALSE(w.bar().undoButton()->isEnabled());
    EXPECT_TRUE(w.bar().redoButton()->isEnabled());
    QTest::mouseClick(w.bar().redoButton(), Qt::LeftButton);
    EXPECT_EQ(loaded.model->project().format, "9:16");
    QTest::mouseClick(w.bar().undoButton(), Qt::LeftButton);
    ASSERT_TRUE(w.bar().redoButton()->isEnabled());
    QTest::mouseClick(w.pill(OutputFormat::x), Qt::LeftButton);
    EXPECT_FALSE(w.bar().redoButton()->isEnabled()) << "a new edit leaves nothing to redo";
}

// Each of the two buttons emits homeRequested once, so the count is 2, and neither button edits,
// plays or leaves anything to undo.
TEST(EditorWindow, BothWaysHomeAskForHomeAndChangeNothing) {
    test::LoadedEditor loaded;
    Window w(loaded);
    QSignalSpy home(&w.view, &EditorView::homeRequested);
    const Project before = loaded.model->project();
    for (ToolButton* button : {w.bar().allRecordingsButton(), w.bar().recordNewButton()})
        QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(home.count(), 2);
    EXPECT_EQ(loaded.model->project(), before);
    EXPECT_FALSE(loaded.model->canUndo());
    EXPECT_FALSE(loaded.model->playing());
}

// Clicks on the area's margin and on the picture surface must both toggle playback.
TEST(EditorWindow, AClickOnThePictureOrInTheMarginBesideItPlaysAndPauses) {
    test::LoadedEditor loaded;
    Window w(loaded);
    PlayerArea* area = w.view.stage()->playerArea();
    const QRectF picture = area->pictureRect();
    ASSERT_FALSE(picture.isEmpty());
    // The area is wider than 16:9 at this size, so the margin beside the picture is at least 32 points.
    ASSERT_GE(picture.left(), PlayerArea::sideMargin);
    // Half of sideMargin from the left edge, halfway down: inside the area but left of the
    // picture.
    const QPoint margin(PlayerArea::sideMargin / 2, area->height() / 2);
    const QPoint onPicture = picture.center().toPoint();
    QTest::mouseClick(area, Qt::LeftButton, {}, margin);
    EXPECT_TRUE(loaded.model->playing());
    // The surface is a child of the area, so the picture's center is mapped from the area's
    // coordinates into the surface's.
    QTest::mouseClick(area->surface(), Qt::LeftButton, {}, area->surface()->mapFrom(area, onPicture));
    EXPECT_FALSE(loaded.model->playing());
    // The top-right corner, 4 points in from each edge, is another margin point; it plays again.
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 4, 4));
    EXPECT_TRUE(loaded.model->playing());
    loaded.model->togglePlay();
}

// The stored format "35mm" is not one of the pills. It shows as the 16:9 pill with a 1920:1080
// aspect, and exactly one pill is selected.
TEST(FormatBar, APillIsOneUndoStepTheSelectedOneNoneAndAnUnknownFormatShowsSixteenByNine) {
    test::LoadedEditor loaded("35mm");
    Window w(loaded);
    EXPECT_TRUE(w.pill(OutputFormat::youtube)->isSelected());
    EXPECT_EQ(std::ranges::count_if(w.view.stage()->formatBar()->pills()->pills(),
                                    [](FormatPill* p) { return p->isSelected(); }),
              1);
    EXPECT_DOUBLE_EQ(w.view.stage()->playerArea()->aspect(), 1920.0 / 1080.0);
    // The stored text changes, so the first tap on the shown pill is a step of its own.
    QTest::mouseClick(w.pill(OutputFormat::youtube), Qt::LeftButton);
    EXPECT_EQ(loaded.model->project().format, "16:9");
    EXPECT_TRUE(loaded.model->canUndo());
    loaded.model->undo();
    EXPECT_EQ(loaded.model->project().format, "35mm");

    QTest::mouseClick(w.pill(OutputFormat::shorts), Qt::LeftButton);
    QTest::mouseClick(w.pill(OutputFormat::x), Qt::LeftButton);
    EXPECT_TRUE(w.pill(OutputFormat::x)->isSelected());
    EXPECT_FALSE(w.pill(OutputFormat::shorts)->isSelected());
    // The picture moves to the new proportions on a spring rather than jumping there.
    PlayerArea* player = w.view.stage()->playerArea();
    // Just after the click, the shown aspect is still above x's 1080:1350, which is 0.8, by more
    // than 0.01.
    EXPECT_GT(player->shownAspect(), 1080.0 / 1350.0 + 0.01);
    // Once the spring settles, the shown aspect equals the target, and the surface covers the
    // whole picture rect, rounded to pixels.
    ASSERT_TRUE(test::spinUntil([&] { return player->shownAspect() == player->aspect(); }, 5s));
    const QRectF area = player->pictureRect();
    EXPECT_NEAR(area.width() / area.height(), 1080.0 / 1350.0, 0.01);
    EXPECT_EQ(player->surface()->geometry(), area.toAlignedRect());
    // Tapping the selected pill again adds no step, so two undos lead from x through "9:16" back
    // to "35mm".
    QTest::mouseClick(w.pill(OutputFormat::x), Qt::LeftButton); // already selected: nothing
    loaded.model->undo();
    EXPECT_EQ(loaded.model->project().format, "9:16") << "two taps are two steps, the third none";
    loaded.model->undo();
    EXPECT_EQ(loaded.model->project().format, "35mm");
}

// The longer side is 14 and the shorter side keeps the ratio: 16:9 gives 14 by 14×1080/1920 =
// 7.875; x gives 14×1080/1350 = 11.2 by 14; shorts is 16:9 turned on end; square is 14 by 14.
TEST(FormatBar, IconsKeepTheCanvasProportionsWithTheLongerSideFourteen) {
    const struct {
        OutputFormat format;
        QSizeF size;
    } cases[] = {{OutputFormat::youtube, {14, 7.875}},
                 {OutputFormat::x, {11.2, 14}},
                 {OutputFormat::shorts, {7.875, 14}},
                 {OutputFormat::square, {14, 14}}};
    for (const auto& c : cases) {
        const QSizeF size = FormatPill::iconSize(c.format);
        EXPECT_NEAR(size.width(), c.size.width(), 1e-9) << c.format.rawValue();
        EXPECT_NEAR(size.height(), c.size.height(), 1e-9) << c.format.rawValue();
    }
}

// Crop only changes the inspector section: "Frame" is written to the settings and sectionChanged
// fires once, but the project is unchanged and there is nothing to undo.
TEST(EditorWindow, CropStoresTheFrameSectionAndLeavesTheProjectAlone) {
    test::LoadedEditor loaded;
    Window w(loaded);
    QSignalSpy changed(&w.view.sections(), &SectionBinding::sectionChanged);
    const Project before = loaded.model->project();
    QTest::mouseClick(w.view.stage()->formatBar()->cropButton(), Qt::LeftButton);
    EXPECT_EQ(loaded.settings.value(SectionBinding::key).toString(), QStringLiteral("Frame"));
    EXPECT_EQ(w.view.sections().section(), QStringLiteral("Frame"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(loaded.model->project(), before);
    EXPECT_FALSE(loaded.model->canUndo());
}

// Stored names are matched exactly. "camera" (wrong case), "" and "Background " (trailing space)
// read as Background, and so does "Zoom", which is not a section. Reading never rewrites the
// stored value.
TEST(SectionBinding, AStoredNameOfNoSectionReadsAsBackgroundAndStaysStoredUntilAPick) {
    test::TempDir dir;
    QSettings settings(QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat);
    SectionBinding binding(settings);
    EXPECT_EQ(binding.section(), QStringLiteral("Background")) << "nothing stored";
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"Camera", "Camera"}, {"Smart edits", "Smart edits"}, {"camera", "Background"},
                 {"", "Background"},   {"Background ", "Background"}, {"Zoom", "Background"}};
    for (const auto& c : cases) {
        settings.setValue(SectionBinding::key, QString::fromUtf8(c.stored));
        EXPECT_EQ(binding.section(), QString::fromUtf8(c.shown)) << c.stored;
        EXPECT_EQ(settings.value(SectionBinding::key).toString(), QString::fromUtf8(c.stored)) << "read changed it";
    }
    // The loop left "Zoom" stored. An unknown pick such as "Nonsense" does not replace it, while a
    // known one like "Captions" does.
    binding.setSection(QStringLiteral("Nonsense"));
    EXPECT_EQ(settings.value(SectionBinding::key).toString(), QStringLiteral("Zoom")) << "an unknown pick is refused";
    binding.setSection(QStringLiteral("Captions"));
    EXPECT_EQ(settings.value(SectionBinding::key).toString(), QStringLiteral("Captions"));
}

// In film mode, section() reports the film's section, "Camera", over both the stored "Captions"
// and a later pick of "Frame"; the pick is still written to the settings.
TEST(SectionBinding, TheFilmShowsItsOwnSectionWhateverIsStoredAndPicksAreStillStored) {
    test::TempDir dir;
    QSettings settings(QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat);
    settings.setValue(SectionBinding::key, QStringLiteral("Captions"));
    SectionBinding binding(settings);
    const test::FilmMode film;
    SectionBinding::setFilmSection(QStringLiteral("Camera"));
    EXPECT_EQ(binding.section(), QStringLiteral("Camera"));
    binding.setSection(QStringLiteral("Frame"));
    EXPECT_EQ(settings.value(SectionBinding::key).toString(), QStringLiteral("Frame"));
    EXPECT_EQ(binding.section(), QStringLiteral("Camera"));
}

// A file name of 120 W's is wider than the caption may grow. The caption stops at widest and stays
// centered in the bar minus its trailing padding. Its durations show the 754 s source as 12:34,
// because no edit shortens it.
TEST(TitleCaption, ALongTitleIsCutSoTheCaptionStaysWithinItsWidthAndLetsClicksThrough) {
    test::TempDir dir;
    EditorModel::Contents contents;
    contents.source = dir / (std::string(120, 'W') + ".mp4");
    contents.folder = dir.path();
    contents.info = {1920, 1080, 754, 60, false};
    contents.samples = test::steadyActivity(754);
    auto model = EditorModel::make(std::move(contents), {});
    QSettings settings(QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat);
    {
        EditorTitleBar bar(model, settings);
        bar.resize(1440, EditorTitleBar::height);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        TitleCaption* caption = bar.caption();
        EXPECT_EQ(caption->width(), int(TitleCaption::widest));
        EXPECT_NEAR(caption->geometry().center().x(), (1440 - EditorTitleBar::trailingPadding) / 2.0, 1);
        EXPECT_TRUE(caption->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(caption->durations(), QStringLiteral("12:34 \u2192 12:34"));
    }
    test::release(std::move(model));
}

// A recording whose folder was taken away: every save fails until the folder is back.
struct FailingSaves {
    test::TempDir dir;
    std::filesystem::path folder = dir / "Recording 1";
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>();
    std::shared_ptr<EditorModel> model;
    QSettings settings{QString::fromStdString((dir / "settings.ini").string()), QSettings::IniFormat};

    FailingSaves() {
        EditorModel::Contents contents;
        contents.source = folder / "recording.mp4";
        contents.folder = folder;
        contents.info = {1920, 1080, 754, 60, false};
        contents.samples = test::steadyActivity(754);
        EditorModel::Environment environment;
        environment.clock = clock;
        environment.player.sound = false;
        model = EditorModel::make(std::move(contents), environment);
    }
    ~FailingSaves() { test::release(std::move(model)); }

    // One edit, saved (or not) and told.
    void edit(double padding) {
        Edits::padding(*model, padding);
        clock->advance(1);
        Autosave::waitForWrites();
        test::deliverPosted(); // the save's report, posted as it ended

    }
};

// Failing saves replace the caption with a notice that lets clicks through. The notice sits
// between redo and presets with noticeMargin on each side, centered like the caption. At 1440 wide
// it shows its whole text; at 700 it is cut short.
TEST(SaveNotice, TakesTheCaptionsPlaceWhileSavesFailAndGoesWithTheNextGoodSave) {
    FailingSaves f;
    EditorTitleBar bar(f.model, f.settings);
    bar.resize(1440, EditorTitleBar::height);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    SaveNotice* notice = bar.saveNotice();
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(bar.caption()->isVisible());

    f.edit(0.1);
    ASSERT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), QStringLiteral("Your edits can't be saved: its folder is gone"));
    EXPECT_EQ(notice->toolTip(), notice->text());
    EXPECT_TRUE(bar.caption()->isHidden());
    EXPECT_TRUE(notice->testAttribute(Qt::WA_TransparentForMouseEvents));
    const auto between = [&](const char* size) {
        SCOPED_TRACE(size);
        EXPECT_GE(notice->geometry().left(), bar.redoButton()->geometry().right() + EditorTitleBar::noticeMargin);
        EXPECT_LE(notice->geometry().right(), bar.presets()->geometry().left() - EditorTitleBar::noticeMargin);
        EXPECT_NEAR(notice->geometry().center().x(), (bar.width() - EditorTitleBar::trailingPadding) / 2.0, 1);
    };
    between("wide");
    EXPECT_EQ(notice->width(), int(std::ceil(notice->naturalWidth()))) << "the whole text";
    // Narrower than any window the editor opens in: cut short, never over the buttons.
    bar.resize(700, EditorTitleBar::height);
    test::deliverPosted(); // the layout it asked for
    between("narrow");
    EXPECT_LT(notice->width(), notice->naturalWidth());

    // A second failure keeps the notice shown. Once the folder exists, the next edit saves, the
    // notice goes, and the file on disk holds padding 0.2.
    f.edit(0.12);
    EXPECT_TRUE(notice->isVisible()) << "still failing";
    std::filesystem::create_directories(f.folder);
    f.edit(0.2);
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(bar.caption()->isVisible());
    EXPECT_DOUBLE_EQ(Project::load(f.folder / Autosave::fileName).value_or(Project()).padding, 0.2);
}

// Pictures of the failing notice at 1440 wide and at 1180, the narrowest width captured for it.
TEST(SaveNotice, Pictures) {
    FailingSaves f;
    f.edit(0.1);
    ASSERT_FALSE(f.model->saveProblem().empty());
    // A factory, so each snapshot case builds its own title bar at its own size.
    const auto bar = [&f] { return std::make_unique<EditorTitleBar>(f.model, f.settings); };
    test::renderSnapshotCases(QStringLiteral("SaveNotice"),
                              {{QStringLiteral("title-bar-saves-failing"), {1440, EditorTitleBar::height}, bar},
                               {QStringLiteral("title-bar-saves-failing-narrowest"), {1180, EditorTitleBar::height}, bar}});
}

// Durations read as whole minutes and seconds with the seconds cut off, not rounded: 185 s gives
// 3:05, 59.99 gives 0:59, 0.4 gives 0:00. Minutes do not roll over into hours, so 4500 s gives
// 75:00.
TEST(TitleCaption, DurationsReadSourceThenEditedAsMinutesAndSeconds) {
    const struct {
        double source;
        double output;
        const char* text;
    } cases[] = {{754, 185, "12:34 \u2192 3:05"}, {59.99, 0.4, "0:59 \u2192 0:00"}, {4500, 4500, "75:00 \u2192 75:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TitleCaption::durationsText(c.source, c.output), QString::fromUtf8(c.text)) << c.text;
}

// Each slot first shows its built-in size. A view set into a slot becomes the window's child and
// takes the slot's geometry. At 900 high, the inspector spans from under the title bar down to the
// top of the timeline, the timeline spans the full 1440 at the bottom, and no placeholder is left.
TEST(EditorWindow, SlotsHoldTheirSizeAndTakeTheirViews) {
    test::LoadedEditor loaded;
    Window w(loaded);
    EXPECT_EQ(w.view.inspector()->width(), EditorView::inspectorWidth);
    EXPECT_EQ(w.view.timeline()->height(), EditorView::timelineHeight);
    EXPECT_EQ(w.view.transport()->height(), EditorStage::transportHeight);
    auto* inspector = new QWidget;
    auto* timeline = new QWidget;
    auto* transport = new QWidget;
    w.view.setInspector(inspector);
    w.view.setTimeline(timeline);
    w.view.setTransport(transport);
    test::deliverPosted(); // the layout they asked for
    EXPECT_EQ(inspector->parentWidget(), &w.view);
    EXPECT_EQ(inspector->geometry(), QRect(0, EditorTitleBar::height, EditorView::inspectorWidth,
                                           900 - EditorTitleBar::height - EditorView::timelineHeight));
    EXPECT_EQ(timeline->geometry(), QRect(0, 900 - EditorView::timelineHeight, 1440, EditorView::timelineHeight));
    EXPECT_EQ(transport->height(), EditorStage::transportHeight);
    EXPECT_EQ(w.view.findChildren<QWidget*>(QStringLiteral("slotPlaceholder")).size(), 0);
}

// Captured with the Frame section stored, so the inspector opens on Frame.
TEST(EditorWindow, Pictures) {
    test::LoadedEditor loaded;
    loaded.settings.setValue(SectionBinding::key, QStringLiteral("Frame"));
    // The timeline's clip lane shows the filmstrip once it is made.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.model->filmstrip().empty(), 20000);
    const auto window = [&loaded] {
        auto view = std::make_unique<EditorView>(loaded.model, loaded.settings);
        // A paused seek presents the frame at the playhead to the surface just attached.
        loaded.model->seek(1.5);
        return view;
    };
    const auto formatBar = [&loaded] {
        // On the window's ground, as above the player.
        auto board = std::make_unique<QWidget>();
        board->setAutoFillBackground(true);
        // The callback does nothing, and the board's filled background stands in for the window's
        // ground behind the bar.
        auto* bar = new FormatBar(loaded.model, [] {}, board.get());
        bar->setGeometry(0, 0, 720, FormatBar::height);
        return board;
    };
    test::renderSnapshotCases(QStringLiteral("EditorView"),
                              {{QStringLiteral("editor-window"), {1440, 900}, window},
                               {QStringLiteral("format-bar"), {720, FormatBar::height}, formatBar}});
}

} // namespace
} // namespace vi::ui
