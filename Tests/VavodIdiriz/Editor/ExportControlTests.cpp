// The export control and its popover on a real editor model: the choices, the keys, the faces
// of a real run (progress, done, failed), the done menu's reveal and copy, and their pictures.
#include "RecordCore/Editor/EditorModel.h"
#include "Support/AnotherExport.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/GuiEvents.h"
#include "Support/DesktopOpener.h"
#include "Support/PrivateBus.h"
#include "Support/ScopedEnvironment.h"
#include "Support/SyntheticRecording.h"
#include "Support/Ui/FilesNoticeCheck.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/ProgressTrack.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/EditorTitleBar.h"
#include "VavodIdiriz/Editor/ExportControl.h"
#include "VavodIdiriz/Editor/ExportPopover.h"
#include "VavodIdiriz/Editor/ExportProgress.h"
#include "VavodIdiriz/Editor/ExportStatus.h"
#include "VavodIdiriz/Editor/FormatRow.h"
#include "VavodIdiriz/Editor/PresetsMenu.h"
#include "VavodIdiriz/Editor/TitleCaption.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The written files are shown through a file manager on a bus of the tests' own.
testing::Environment* const bus = testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);
// Built on first use and never deleted, so one recorder stays registered on the private bus for
// every later test. A failed registration is reported once, at that first call, and the same
// recorder is still returned afterwards.
test::FileManagerRecorder& fileManager() {
    static test::FileManagerRecorder* recorder = [] {
        auto* made = new test::FileManagerRecorder;
        // EXPECT rather than ASSERT: a gtest ASSERT can only sit in a function returning void, and
        // this lambda returns the recorder.
        EXPECT_TRUE(made->registerOnBus());
        return made;
    }();
    return *recorder;
}

// The control at the trailing end of a window of its own, as in the title bar.
struct ControlWindow {
    QWidget window;
    // Owned by window through the layout, so it lives as long as the ControlWindow and needs no
    // delete of its own.
    ExportControl* control;
    // Shows the window and makes it active before returning, so key clicks sent to the window at
    // once reach an active window.
    explicit ControlWindow(const std::shared_ptr<EditorModel>& model) {
        auto* row = new QHBoxLayout(&window);
        // The stretch pushes the control to the right-hand end of the row, the trailing end it has
        // in the title bar.
        row->addStretch();
        control = new ExportControl(model);
        row->addWidget(control);
        window.resize(640, 60);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        activate();
    }
    // The tests call this again before a later Ctrl+E once the popover has shown, so the key click
    // goes to an active window.
    void activate() {
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // The key goes to the window widget, not to the control, so the control must take Ctrl+E from
    // anywhere in its window.
    void ctrlE() { QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier); }
    ExportPopover* popover() { return control->popover(); }
};

TEST(ExportPopover, TheButtonCountsTheTickedFormatsAndNothingTickedDisablesItAndReturn) {
    test::EditorFixture f;
    ControlWindow w(f.model);
    // The fixture starts with three formats ticked, hence "Export 3 videos" once the popover
    // opens.
    QTest::mouseClick(w.control->exportButton(), Qt::LeftButton);
    ExportPopover* popover = w.popover();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->width(), ExportPopover::popoverWidth);
    AccentButton* button = popover->exportButton();
    EXPECT_EQ(button->label(), QStringLiteral("Export 3 videos"));
    const auto& rows = popover->rows();
    // Each click on a row toggles its format: three ticked, then two, then one, where the label
    // turns singular.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    EXPECT_EQ(button->label(), QStringLiteral("Export 2 videos"));
    QTest::mouseClick(rows[1], Qt::LeftButton);
    EXPECT_EQ(button->label(), QStringLiteral("Export video"));
    QTest::mouseClick(rows[2], Qt::LeftButton);
    // With all three unticked the label stays "Export video" rather than counting zero; the
    // disabled button is what shows the empty choice.
    EXPECT_EQ(button->label(), QStringLiteral("Export video"));
    EXPECT_TRUE(f.model->exportFormats().empty());
    EXPECT_FALSE(button->isEnabled());
    rows[0]->setFocus(Qt::TabFocusReason);
    // Return on a focused row starts a run when something is ticked (as the run test below does);
    // with nothing ticked it must neither start one nor close the popover.
    QTest::keyClick(rows[0], Qt::Key_Return);
    EXPECT_FALSE(f.model->exportProgress()) << "Return does nothing while the button is disabled";
    EXPECT_TRUE(popover->isVisible());

    // Space toggles the focused row; Tab moves along the rows; the order stays the fixed one.
    QTest::keyClick(rows[0], Qt::Key_Space);
    // The Space before this ticked row 0 again; Tab then moves the focus to row 1, which the next
    // Space ticks.
    QTest::keyClick(rows[0], Qt::Key_Tab);
    ASSERT_TRUE(rows[1]->hasFocus());
    QTest::keyClick(rows[1], Qt::Key_Space);
    // Rows 3 and 2 are ticked by mouse out of order, making four in all.
    QTest::mouseClick(rows[3], Qt::LeftButton);
    QTest::mouseClick(rows[2], Qt::LeftButton);
    EXPECT_EQ(button->label(), QStringLiteral("Export 4 videos"));
    // The model keeps the rows' fixed order (row 0, 1, 2, 3), not the order of ticking (0, 1, 3,
    // 2).
    EXPECT_EQ(f.model->exportFormats(), (std::vector<OutputFormat>{OutputFormat::youtube, OutputFormat::x,
                                                                    OutputFormat::shorts, OutputFormat::square}));
    // Escape on a row closes the whole popover, not just the row.
    QTest::keyClick(rows[1], Qt::Key_Escape);
    EXPECT_FALSE(popover->isVisible());
}

TEST(ExportPopover, FourKDoublesEverySizeAtOnceWithoutAnUndoStep) {
    test::EditorFixture f;
    ExportPopover popover(f.model);
    // The default scale: row 0 reads 1920×1080 before any quality is picked.
    EXPECT_EQ(popover.rows()[0]->sizeText(), QStringLiteral("1920\u00D71080"));
    SegmentedControl* quality = popover.quality();
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // Segment 1 of the quality control is the doubling one: the model's export scale becomes 2.
    QTest::mouseClick(quality, Qt::LeftButton, {}, quality->segmentRect(1).center().toPoint());
    EXPECT_EQ(f.model->exportScale(), 2.0);
    const QStringList doubled{QStringLiteral("3840\u00D72160"), QStringLiteral("2160\u00D72700"), QStringLiteral("2160\u00D73840"),
                              QStringLiteral("2160\u00D72160")};
    // Every row doubles at once: 1920×1080 becomes 3840×2160, and the other three rows likewise.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(popover.rows()[i]->sizeText(), doubled[static_cast<int>(i)]);
    // Segment 0 of the frame rate control sets 30 frames a second.
    QTest::mouseClick(popover.frameRate(), Qt::LeftButton, {}, popover.frameRate()->segmentRect(0).center().toPoint());
    EXPECT_EQ(f.model->exportFPS(), 30.0);
    // Scale and frame rate are export choices, not project edits, so the undo history stays empty.
    EXPECT_FALSE(f.model->canUndo());
}

TEST(ExportProgress, StartsWithAStubAtZeroAndShowsWholePercentsClamped) {
    ExportProgress progress;
    progress.setLabel(QStringLiteral("X 4:5"));
    // The label is shown after "Exporting ", here "Exporting X 4:5".
    EXPECT_EQ(progress.text(), QStringLiteral("Exporting X 4:5"));
    const std::vector<std::pair<double, QString>> cases{
        {0, QStringLiteral("0%")},      {0.29, QStringLiteral("29%")}, {0.999, QStringLiteral("99%")},
        {1, QStringLiteral("100%")},    {1.7, QStringLiteral("100%")}, {-0.2, QStringLiteral("0%")},
        {std::nan(""), QStringLiteral("0%")},
    };
    // Percents are whole and cut down, not rounded: 0.999 reads 99%. Out-of-range fractions clamp
    // (1.7 to 100%, -0.2 to 0%), and NaN reads 0%.
    for (const auto& [fraction, text] : cases) {
        progress.setFraction(fraction);
        EXPECT_EQ(progress.percentText(), text) << fraction;
    }
    // At a fraction of zero the fill is still 4 pixels wide: the stub the test name speaks of.
    EXPECT_EQ(ProgressTrack::fillWidth(0, ExportProgress::trackWidth), 4.0);
    EXPECT_EQ(progress.track()->sizeHint().height(), ExportProgress::trackHeight);
}

// A one-second 320x180 recording titled "Demo" (or `title`) with a real file to export, two
// formats chosen.
struct RunFixture {
    // Declared before model, so the folder and its files go only after the model is released.
    test::TempDir folder;
    std::shared_ptr<EditorModel> model;
    explicit RunFixture(const std::string& title = "Demo") {
        // Clears the recorded calls, and registers the recorder on first use, so a test's call
        // counts start from zero.
        fileManager().calls.clear();
        test::RecordingSpec spec;
        spec.duration = 1;
        spec.motionStart = 0.3;
        // The file is named after the title, so a longer title gives longer export file names and
        // waiting text.
        const auto recording = test::makeRecording(folder / (title + ".mp4"), spec);
        EditorModel::Contents contents;
        contents.source = recording.path;
        contents.folder = folder.path();
        contents.info = {320, 180, 1, 30, false};
        contents.samples = test::steadyActivity(1);
        EditorModel::Environment environment;
        environment.player.sound = false;
        model = EditorModel::make(std::move(contents), environment);
        // Two formats, so a full run reports "2 exported", and a run with one target blocked
        // reports one of each.
        model->setExportFormats({OutputFormat::youtube, OutputFormat::shorts});
        model->setExportFPS(30);
    }
    ~RunFixture() { test::release(std::move(model)); }
    // True once there is no export progress, whatever the outcome: done, failed or cancelled. 120
    // seconds leaves room for a real encode of both files.
    bool finished() { return test::spinUntil([&] { return !model->exportProgress(); }, 120s); }
};

// Another copy of the application writing the 16:9 file of the recording, until it goes.
struct OtherExport : test::AnotherExport {
    // Holds the very file name this model's run writes for that format, so the run's first target
    // must wait for it.
    explicit OtherExport(const RunFixture& r)
        : AnotherExport(r.folder / EditorModel::exportFileName(r.model->title(), OutputFormat::youtube, 1)) {
        // Checked here, so a test that counts on a wait fails at its start rather than in a later
        // timeout.
        EXPECT_TRUE(holding());
    }
};

// The waiting face's text for the default title "Demo"; it names the held file.
const QString waitingText = QStringLiteral("Waiting for another export of \u201cDemo \u2013 YouTube.mp4\u201d");

TEST(ExportControl, ARunShowsProgressThenTwoExportedWhoseMenuShowsAndCopiesBoth) {
    RunFixture r;
    (void)fileManager();
    ControlWindow w(r.model);
    // Ctrl+E from the idle face opens the popover.
    w.ctrlE();
    ASSERT_TRUE(w.popover()->isVisible()) << "Ctrl+E opens it from the idle face";
    // Return on a ticked row starts the run with the ticked formats and closes the popover.
    QTest::keyClick(w.popover()->rows()[0], Qt::Key_Return);
    EXPECT_FALSE(w.popover()->isVisible());
    ASSERT_TRUE(r.model->exportProgress());
    EXPECT_TRUE(w.control->progress()->isVisible());
    EXPECT_FALSE(w.control->exportButton()->isVisible());
    // The progress face replaces the export button and starts at 0%.
    EXPECT_EQ(w.control->progress()->percentText(), QStringLiteral("0%"));
    // Made active again before the next Ctrl+E, since the popover had shown.
    w.activate();
    w.ctrlE();
    EXPECT_FALSE(w.popover()->isVisible()) << "no popover during a run";

    ASSERT_TRUE(r.finished());
    EXPECT_FALSE(w.control->progress()->isVisible());
    ASSERT_TRUE(w.control->doneButton()->isVisible());
    // The done button counts the files written, one for each of the fixture's two formats.
    EXPECT_EQ(w.control->doneButton()->text(), QStringLiteral("2 exported"));
    EXPECT_FALSE(w.control->failedLabel()->isVisible());
    ASSERT_EQ(r.model->exported().size(), 2u);

    const auto actions = w.control->doneMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Show in Files"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Copy to paste into X or Slack"));
    // Copy places the exported files on the clipboard as local file URLs, in the model's exported
    // order.
    actions[1]->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->urls().size(), 2);
    EXPECT_EQ(copied->urls()[0].toLocalFile().toStdString(), r.model->exported()[0].string());

    // The finished run has already asked the file manager once by itself, so the menu's reveal
    // below is the second call.
    ASSERT_TRUE(test::spinUntil([] { return fileManager().calls.size() == 1; }, 10s)) << "the run's own reveal";
    actions[0]->trigger();
    ASSERT_TRUE(test::spinUntil([] { return fileManager().calls.size() == 2; }, 10s));
    // The menu's call carries two entries, one for each exported file.
    EXPECT_EQ(fileManager().calls[1].size(), 2);

    w.activate();
    w.ctrlE();
    // Once a run is done, Ctrl+E opens the popover again, as from the idle face.
    EXPECT_TRUE(w.popover()->isVisible()) << "Ctrl+E opens it from the done face";
    w.popover()->hide();
}

// Where nothing can show files (no file manager answers on the bus, no opener), the done menu's
// "Show in Files" says where the videos are instead of doing nothing.
TEST(ExportControl, ShowInFilesWhereNothingCanShowFilesSaysWhereTheVideosAre) {
    test::TempDir state;
    test::ScopedEnvironment environment;
    // Points XDG_STATE_HOME at a fresh folder for the length of the test.
    environment.set("XDG_STATE_HOME", state.path().string());
    const test::DesktopOpener none(std::nullopt);
    // Takes the recorder's object and service off the bus, so no file manager answers; together
    // with the absent desktop opener, nothing can show files.
    QDBusConnection::sessionBus().unregisterObject(platform::FileManager::objectPath);
    QDBusConnection::sessionBus().unregisterService(platform::FileManager::service);
    test::EditorFixture f;
    const fs::path folder = f.model->folder();
    // Puts the model straight into a done state with two files in its folder, without encoding;
    // the done button checked below shows it took.
    f.model->filmShowExport({}, std::nullopt, {folder / "Demo \u2013 YouTube.mp4", folder / "Demo \u2013 X.mp4"});
    ControlWindow w(f.model);
    ASSERT_TRUE(w.control->doneButton()->isVisible());
    w.control->doneMenu()->actions()[0]->trigger();
    // The first "Show in Files" shows a notice naming the folder.
    test::expectFilesNotShownIn(folder);

    // Asked again, it closes as a window does (Escape, its close button, a quit), which a
    // message box refuses without a button to close it by.
    w.control->doneMenu()->actions()[0]->trigger();
    // The second ask shows the notice again; close() returning true means it can be shut like a
    // window.
    QMessageBox* again = test::shownFilesNotice();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->close());
}

TEST(ExportControl, ARunWhoseSecondTargetIsBlockedShowsOneFailedAndTheReason) {
    RunFixture r;
    // A directory where the 9:16 file would be written blocks that target alone; the other file is
    // still written.
    fs::create_directory(r.folder / EditorModel::exportFileName("Demo", OutputFormat::shorts, 1));
    ControlWindow w(r.model);
    QTest::mouseClick(w.control->exportButton(), Qt::LeftButton);
    QTest::mouseClick(w.popover()->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(r.finished());
    EXPECT_EQ(w.control->doneButton()->text(), QStringLiteral("1 exported"));
    ASSERT_TRUE(w.control->failedLabel()->isVisible());
    EXPECT_EQ(w.control->failedLabel()->text(), QStringLiteral("1 failed"));
    // The popover keeps the failure as the format's label and "failed: ", followed by a non-empty
    // reason.
    EXPECT_TRUE(w.popover()->failuresText().startsWith(QStringLiteral("Shorts 9:16 failed: "))) << w.popover()->failuresText().toStdString();
    EXPECT_GT(w.popover()->failuresText().size(), QStringLiteral("Shorts 9:16 failed: ").size()) << "with its reason";
}

TEST(ExportControl, AnEditThatLeavesNothingSaysNothingToExportUntilAnEditGivesSomethingBack) {
    RunFixture r;
    // A cut from 0 to 1 covers the whole one-second recording, so the plan has nothing left to
    // export.
    r.model->update(std::nullopt, [](Project& p) { p.cuts = {TimeRange{0, 1}}; }); // all of the recording
    ControlWindow w(r.model);
    QTest::mouseClick(w.control->exportButton(), Qt::LeftButton);
    QTest::mouseClick(w.popover()->exportButton(), Qt::LeftButton);
    // No run starts at all: no progress face, no done button, the failure label reads the model's
    // nothingToExport text, and the export button stays.
    EXPECT_FALSE(w.control->progress()->isVisible());
    ASSERT_TRUE(w.control->failedLabel()->isVisible());
    EXPECT_EQ(w.control->failedLabel()->text(), QString::fromLatin1(EditorModel::nothingToExport));
    EXPECT_FALSE(w.control->doneButton()->isVisible());
    EXPECT_TRUE(w.control->exportButton()->isVisible());

    r.model->undo();
    // Undoing the cut hides the label at once, without another click on Export.
    EXPECT_FALSE(w.control->failedLabel()->isVisible()) << "the undo makes it untrue";
    QTest::mouseClick(w.control->exportButton(), Qt::LeftButton);
    QTest::mouseClick(w.popover()->exportButton(), Qt::LeftButton);
    ASSERT_TRUE(r.finished());
    EXPECT_EQ(w.control->doneButton()->text(), QStringLiteral("2 exported"));
    EXPECT_FALSE(w.control->failedLabel()->isVisible());
}

TEST(ExportControl, AWaitForAnotherExportOfTheFileSaysSoAndCancelEndsIt) {
    RunFixture r;
    const OtherExport other(r);
    ControlWindow w(r.model);
    QTest::mouseClick(w.control->exportButton(), Qt::LeftButton);
    QTest::mouseClick(w.popover()->exportButton(), Qt::LeftButton);
    // The wait can take a while to show, hence 60 seconds rather than the usual 10.
    ASSERT_TRUE(test::spinUntil([&] { return w.control->progress()->text() == waitingText; }, 60s))
        << w.control->progress()->text().toStdString();
    // While waiting, the progress track is hidden, so no bar stands still.
    EXPECT_FALSE(w.control->progress()->track()->isVisible()) << "no bar stands still meanwhile";
    ASSERT_TRUE(w.control->cancelButton()->isVisible());
    QTest::mouseClick(w.control->cancelButton(), Qt::LeftButton);
    // Cancel ends the run like any other outcome; every face returns to idle, with no failure
    // shown.
    ASSERT_TRUE(r.finished()) << "Cancel did not end the wait";
    EXPECT_FALSE(w.control->progress()->isVisible());
    EXPECT_FALSE(w.control->cancelButton()->isVisible());
    EXPECT_FALSE(w.control->doneButton()->isVisible());
    EXPECT_FALSE(w.control->failedLabel()->isVisible()) << "a cancel is no failure";
    EXPECT_TRUE(w.control->exportButton()->isVisible());
}

// The waiting text names the file, so a recording's long title widens the title bar's trailing
// buttons: in the narrowest window the caption in the middle gives way to them instead of lying
// under them.
TEST(ExportControl, TheWaitingTextOfALongTitleLeavesTheTitleBarsCaptionClear) {
    RunFixture r("Recording 2026-12-10 at 09.00.00");
    const OtherExport other(r);
    // Settings go to an INI file in the fixture's own folder, away from the user's.
    QSettings settings(QString::fromStdString((r.folder / "settings.ini").string()), QSettings::IniFormat);
    // The title bar is laid out at the main window's minimum content width, the tightest it can
    // be.
    const int narrowest = app::MainWindow::minimumContentSize.width();
    EditorTitleBar bar(r.model, settings);
    bar.resize(narrowest, EditorTitleBar::height);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    // Starts the run straight from the model, with no popover involved.
    r.model->exportVideos();
    // The cancel button showing marks the waiting face, whose text carries the long file name.
    ASSERT_TRUE(test::spinUntil([&] { return bar.exportControl()->cancelButton()->isVisible(); }, 60s));
    test::deliverPosted(); // the layout the longer text asked for
    const QRect caption = bar.caption()->geometry();
    // The caption must end at least noticeMargin before the presets and, below, start at least
    // noticeMargin after Redo.
    EXPECT_LE(caption.right(), bar.presets()->geometry().left() - EditorTitleBar::noticeMargin)
        << "the caption ends at " << caption.right() << ", the presets begin at " << bar.presets()->geometry().left();
    EXPECT_GE(caption.left(), bar.redoButton()->geometry().right() + EditorTitleBar::noticeMargin);
    // Yet it keeps more than one button's width, so some of the title shows.
    EXPECT_GT(caption.width(), EditorTitleBar::buttonSide) << "the title still shows, if shortened";
    // The snapshot makes a fresh title bar on the same model, so the picture shows the waiting
    // face too.
    test::renderSnapshotCases(QStringLiteral("ExportControl"),
                              {{QStringLiteral("title-bar-export-waiting"), {narrowest, EditorTitleBar::height},
                                [&] { return std::make_unique<EditorTitleBar>(r.model, settings); }}});
    // Cancelled here, since the other export holds the file and the run would otherwise wait past
    // the test.
    r.model->cancelExport();
    EXPECT_TRUE(r.finished());
}

// The popover as a plain child, so the picture shows it where the board puts it.
std::unique_ptr<QWidget> popoverPicture(const std::shared_ptr<EditorModel>& model) {
    auto popover = std::make_unique<ExportPopover>(model);
    // Qt::Widget drops the popover's own window flags, so it renders in the picture as an ordinary
    // widget.
    popover->setWindowFlags(Qt::Widget);
    // The arrow's x is set 60 short of the popover's width.
    popover->setArrowX(ExportPopover::popoverWidth - 60);
    return popover;
}

std::unique_ptr<QWidget> controlPicture(const std::shared_ptr<EditorModel>& model) {
    auto board = std::make_unique<QWidget>();
    // The filled background gives the picture the window's colour behind the control.
    board->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(board.get());
    // The stretch sets the control at the right-hand end, as in the title bar.
    row->addStretch();
    row->addWidget(new ExportControl(model));
    return board;
}

std::unique_ptr<QWidget> progressPicture() {
    auto board = std::make_unique<QWidget>();
    board->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(board.get());
    // A progress face with no model behind it, fixed at 40% with a format label.
    auto* progress = new ExportProgress;
    progress->setLabel(QStringLiteral("Shorts 9:16"));
    progress->setFraction(0.4);
    row->addWidget(progress);
    return board;
}

TEST(ExportControlGallery, PopoverProgressDoneAndFailedFacesPassTheStructureCheck) {
    // Each face gets its model ready before anything is rendered: done (both files written),
    // failed (9:16 target blocked), nothing (a cut from 0 to 60), waiting (file held) and 4K
    // (scale 2, all four formats).
    RunFixture done;
    done.model->exportVideos();
    ASSERT_TRUE(done.finished());
    RunFixture failed;
    fs::create_directory(failed.folder / EditorModel::exportFileName("Demo", OutputFormat::shorts, 1));
    failed.model->exportVideos();
    ASSERT_TRUE(failed.finished());
    test::EditorFixture nothing;
    nothing.model->update(std::nullopt, [](Project& p) { p.cuts = {TimeRange{0, 60}}; });
    nothing.model->exportVideos();
    RunFixture waiting;
    const OtherExport other(waiting);
    waiting.model->exportVideos();
    // Rendered only once the model names what it waits for, so the waiting picture shows the wait.
    ASSERT_TRUE(test::spinUntil([&] { return !waiting.model->exportWaitingFor().empty(); }, 60s));
    test::EditorFixture fourK;
    fourK.model->setExportScale(2);
    fourK.model->setExportFormats({OutputFormat::youtube, OutputFormat::x, OutputFormat::shorts, OutputFormat::square});
    // Each popover picture is as tall as its own size hint, so the failed popover's picture leaves
    // room for its failure text.
    const int popoverHeight = popoverPicture(fourK.model)->sizeHint().height();
    const int failedHeight = popoverPicture(failed.model)->sizeHint().height();
    test::renderSnapshotCases(
        QStringLiteral("ExportControl"),
        {
            {QStringLiteral("export-popover-4k"), {ExportPopover::popoverWidth, popoverHeight}, [&] { return popoverPicture(fourK.model); }},
            {QStringLiteral("export-idle"), {360, 56}, [&] { return controlPicture(fourK.model); }},
            {QStringLiteral("export-progress-40"), {360, 56}, progressPicture},
            {QStringLiteral("export-waiting"), {560, 56}, [&] { return controlPicture(waiting.model); }},
            {QStringLiteral("export-done"), {360, 56}, [&] { return controlPicture(done.model); }},
            {QStringLiteral("export-failed"), {360, 56}, [&] { return controlPicture(failed.model); }},
            {QStringLiteral("export-nothing"), {360, 56}, [&] { return controlPicture(nothing.model); }},
            {QStringLiteral("export-failed-popover"), {ExportPopover::popoverWidth, failedHeight},
             [&] { return popoverPicture(failed.model); }},
        });
    // Ends the wait so the held file and the run can go with the fixtures.
    waiting.model->cancelExport();
    EXPECT_TRUE(waiting.finished());
}

} // namespace
} // namespace vi::ui
