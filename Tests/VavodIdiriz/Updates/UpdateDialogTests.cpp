// The update window: its steps pictured dark and light, its keys, and a user's check through it
// against a loopback server (offscreen platform, real clicks and keys).
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/DesignSystem/ProgressTrack.h"
#include "VavodIdiriz/Updates/StandardUpdateDriver.h"
#include "VavodIdiriz/Updates/UpdateDialog.h"
#include "VavodIdiriz/Updates/UpdateSteps.h"

#include "Platform/Updates/UpdateEngine.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestOutput.h"
#include "Support/Ui/SnapshotCases.h"
#include "Support/UpdateFixtures.h"
#include "Support/UpdateRecorder.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace vi::app {
namespace {

namespace fs = std::filesystem;
using namespace platform::updates;
using vi::test::LoopbackResponse;

// Only against a hang: every step below takes well under a second.
constexpr int hangGuardMilliseconds = 60'000;

// The tests wait for these exact texts through message(), so any change to the wording in
// UpdateSteps has to be made here as well.
const QString foundText = QStringLiteral("Vavod Idiriz 1.1 is available. You have 1.0.");
const QString readyText = QStringLiteral("Vavod Idiriz 1.1 is ready to install.");

// Clicks the control where it shows, through the window's own hit testing.
void click(UpdateDialog& dialog, const QString& text) {
    // ASSERT in a void helper returns only from the helper and not from the test, so the failure
    // is recorded and the test's next wait then runs out.
    ui::PaintedControl* target = dialog.button(text);
    ASSERT_NE(target, nullptr) << text.toStdString();
    ASSERT_TRUE(target->isVisible()) << text.toStdString();
    // The click goes to the window handle at the control's centre, mapped into the dialog's
    // coordinates, so the dialog's own hit testing has to find the control rather than the test
    // calling it directly.
    QTest::mouseClick(dialog.windowHandle(), Qt::LeftButton, {}, target->mapTo(&dialog, target->rect().center()));
}

// The result is a QWidget so that a snapshot case can own it; the step and its callbacks are moved
// into the dialog.
std::unique_ptr<QWidget> dialogAt(UpdateDialog::Step step) {
    auto dialog = std::make_unique<UpdateDialog>();
    dialog->setStep(std::move(step));
    return dialog;
}

TEST(UpdateDialog, PicturesOfEveryStep) {
    // The pictures answer no choice, so the choice callback does nothing.
    const auto nothing = [](UpdateChoice) {};
    // These are factories rather than steps because a step is moved into each dialog it makes, and
    // every case needs a fresh one for measuring and a fresh one for the picture.
    const std::vector<std::pair<QString, std::function<UpdateDialog::Step()>>> steps = {
        {QStringLiteral("update-found"), [&] { return UpdateSteps::found("1.1", "1.0", nothing); }},
        {QStringLiteral("update-progress"), [] { return UpdateSteps::downloading("1.1", 12'400'000, 48'000'000, [] {}); }},
        {QStringLiteral("update-progress-start"), [] { return UpdateSteps::downloading("1.1", 0, 48'000'000, [] {}); }},
        {QStringLiteral("update-unpacking"), [] { return UpdateSteps::unpacking(); }},
        {QStringLiteral("update-ready"), [&] { return UpdateSteps::ready("1.1", nothing); }},
        {QStringLiteral("update-error"),
         [] {
             // A long single message, to show it wrapping over several lines.
             return UpdateSteps::message(QStringLiteral("This copy of Vavod Idiriz runs from "
                                                        "/home/someone/projects/vavod-idiriz/build/release/bin, which "
                                                        "updates cannot replace."),
                                         [] {});
         }},
    };
    std::vector<vi::test::SnapshotCase> cases;
    for (const auto& entry : steps) {
        // Copied out of the entry so the lambda below owns its factory and outlives the loop.
        const auto step = entry.second;
        // The window is as tall as its step needs: the picture takes the window's own size.
        const QSize size = dialogAt(step())->size();
        cases.push_back({entry.first, size, [step] { return dialogAt(step()); }});
    }
    // Renders every case under the "updates" group at the size measured for it.
    vi::test::renderSnapshotCases(QStringLiteral("updates"), cases);
}

TEST(UpdateDialog, TheWindowFitsItsStep) {
    UpdateDialog dialog;
    dialog.setStep(UpdateSteps::found("1.1", "1.0", [](UpdateChoice) {}));
    // The one-line step's height is the baseline the taller steps are compared with.
    const int oneLine = dialog.height();
    EXPECT_FALSE(dialog.showsProgress());
    EXPECT_EQ(dialog.windowTitle(), "Vavod Idiriz");

    // setStep replaces the step on the same dialog, so the buttons from the found step must be
    // gone afterwards.
    dialog.setStep(UpdateSteps::downloading("1.1", 12'400'000, 48'000'000, [] {}));
    EXPECT_GT(dialog.height(), oneLine) << "the track and the detail line take room";
    EXPECT_TRUE(dialog.showsProgress());
    // The fraction is 12'400'000 / 48'000'000, about 0.258.
    EXPECT_NEAR(dialog.progress(), 12.4 / 48.0, 1e-9);
    EXPECT_EQ(dialog.detail(), "12.4 MB of 48.0 MB");
    EXPECT_EQ(dialog.button(QStringLiteral("Later")), nullptr) << "the last step's buttons are gone";
    EXPECT_NE(dialog.button(QStringLiteral("Cancel")), nullptr);

    // 400 x's are 50 runs of eight, and each run becomes seven x's and a space, giving 50 words of
    // seven letters that can break at the spaces.
    dialog.setStep(UpdateSteps::message(QString(400, u'x').replace(QStringLiteral("xxxxxxxx"), QStringLiteral("xxxxxxx ")),
                                        [] {}));
    EXPECT_GT(dialog.height(), oneLine) << "a long message wraps instead of being cut";
    EXPECT_FALSE(dialog.showsProgress());
    // With no progress, the detail line is empty.
    EXPECT_EQ(dialog.detail(), "");
}

TEST(UpdateDialog, ReturnPressesThePrimaryButtonAndEscapeTakesTheWayOut) {
    // For each key, the choice expected from the found step and from the ready step; the same
    // dialog shows both in turn.
    struct Case {
        int key;
        std::optional<UpdateChoice> found;
        std::optional<UpdateChoice> ready;
    };
    for (const Case& c : {Case{Qt::Key_Return, UpdateChoice::install, UpdateChoice::install},
                          Case{Qt::Key_Enter, UpdateChoice::install, UpdateChoice::install},
                          Case{Qt::Key_Escape, UpdateChoice::dismiss, UpdateChoice::dismiss}}) {
        UpdateDialog dialog;
        std::optional<UpdateChoice> chosen;
        dialog.showStep(UpdateSteps::found("1.1", "1.0", [&](UpdateChoice choice) { chosen = choice; }));
        // Keys are sent only after the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTest::keyClick(&dialog, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(chosen, c.found) << c.key;

        // Cleared so that a missing answer from the ready step shows up as nullopt and not as the
        // found step's choice.
        chosen.reset();
        dialog.showStep(UpdateSteps::ready("1.1", [&](UpdateChoice choice) { chosen = choice; }));
        QTest::keyClick(&dialog, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(chosen, c.ready) << c.key;
    }
    // While unpacking there is nothing to press, and Escape does not close the window.
    UpdateDialog dialog;
    // The unpacking step has no buttons, so neither key has anything to press or dismiss.
    dialog.showStep(UpdateSteps::unpacking());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
}

TEST(UpdateDialog, ProgressReadsInMegabytesAndTheTrackShowsAStubAtZero) {
    EXPECT_EQ(UpdateSteps::progressText(12'400'000, 48'000'000), "12.4 MB of 48.0 MB");
    // A zero total still prints with one decimal.
    EXPECT_EQ(UpdateSteps::progressText(0, 0), "0.0 MB of 0.0 MB");
    // A zero total gives 0 and not a division by zero.
    EXPECT_EQ(UpdateSteps::progressFraction(5, 0), 0.0) << "an unknown length shows no progress";
    struct Case {
        double fraction;
        double width;
    };
    // Against a 240-pixel track: 0.5 gives 120; 1.5 is clamped to the full 240; 0.001 gives 0.24,
    // which is below the 4-pixel stub; negative, NaN and infinity all fall back to the stub.
    for (const Case& c : {Case{0, 4}, Case{0.001, 4}, Case{0.5, 120}, Case{1, 240}, Case{1.5, 240}, Case{-1, 4},
                          Case{std::nan(""), 4}, Case{INFINITY, 4}}) {
        EXPECT_EQ(ui::ProgressTrack::fillWidth(c.fraction, 240), c.width) << c.fraction;
    }
}

// A user's check in the update window against a loopback server that drips the archive.
struct DialogRun {
    // Members are built in declaration order, so dir comes before layout, which uses it. engine
    // comes last, so it is destroyed first, before the settings, recorder and driver it was given.
    vi::test::TempDir dir;
    InstallLayout layout{dir / "app"};
    vi::test::LoopbackHttpServer server;
    KeyPair keys = makeKeyPair();
    MemoryUpdateSettings settings;
    vi::test::Recorder recorder;
    StandardUpdateDriver driver{QStringLiteral("1.0")};
    bool quitAsked = false;
    std::unique_ptr<UpdateEngine> engine;

    DialogRun() {
        // The installed tree is build 100, shown as 1.0, which is what the dialog's "You have 1.0"
        // reads.
        vi::test::makeInstallTree(layout.root(), "100", "1.0");
        const std::string archive = vi::test::releaseArchive(dir / "110.tar.zst", "110", "1.1");
        auto drip = LoopbackResponse::ok(archive);
        // About a fortieth of the archive every 25 ms: 4'000 bytes go as 101-byte drips, 40 of
        // them, about a second. That is long enough to see progress above zero and to cancel
        // mid-download.
        drip.dripBytes = archive.size() / 40 + 1;
        drip.dripInterval = std::chrono::milliseconds(25);
        server.set("/r/110.tar.zst", drip);
        const std::string feed = vi::test::feedJson(
            {{"110", "1.1", "r/110.tar.zst", archive.size(), 1 << 20, encodeBase64(sign(archive, keys.secretKey)), {}}});
        server.set("/feed.json", LoopbackResponse::ok(feed));
        // The feed itself is signed too, and the engine is given the matching public key below.
        server.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(feed, keys.secretKey))));
        // Automatic checks are stored off, so the only cycles are the ones the tests start.
        settings.setBool(automaticChecksKey, false);

        UpdateEngineConfig config = vi::test::loopbackEngineConfig(layout.root(), server.url("/feed.json"), keys.publicKey);
        // A quit request is only recorded, so the test process keeps running to check the result.
        config.requestQuit = [this] { quitAsked = true; };
        engine = std::make_unique<UpdateEngine>(config, settings, &recorder, &driver);
        // A true result from start() is taken as failure, and the throw stops the test before any
        // step.
        if (engine->start()) {
            throw std::runtime_error("the engine did not start");
        }
    }

    // The window belongs to the driver and is null until the driver first shows a step.
    UpdateDialog* dialog() const { return driver.dialog(); }

    bool showing(const QString& message) const {
        // The final check waits for the window to be exposed, so a picture or click comes only
        // after it is on the screen.
        return dialog() != nullptr && dialog()->isVisible() && dialog()->message() == message &&
               QTest::qWaitForWindowExposed(dialog());
    }

    void picture(const char* name) const {
        const fs::path file = vi::test::outputDirectory() / name;
        // A picture that cannot be saved fails the test but does not stop it.
        EXPECT_TRUE(dialog()->grab().save(QString::fromStdString(file.string()))) << file;
    }
};

TEST(UpdateDialog, FoundThenProgressAndEscapeCancelsInstallingNothing) {
    DialogRun run;
    run.engine->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.showing(foundText); }, hangGuardMilliseconds));
    EXPECT_NE(run.dialog()->button(QStringLiteral("Later")), nullptr);
    run.picture("update-found.png");

    click(*run.dialog(), QStringLiteral("Install Update"));
    // The drip keeps the download going long enough for a nonzero fraction to be seen before it
    // ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.dialog()->progress() > 0; }, hangGuardMilliseconds));
    EXPECT_EQ(run.dialog()->message(), "Downloading Vavod Idiriz 1.1…");
    EXPECT_TRUE(run.dialog()->detail().endsWith(QStringLiteral(" MB")));
    run.picture("update-progress.png");

    // Escape in the downloading step cancels the download.
    QTest::keyClick(run.dialog(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.recorder.finished; }, hangGuardMilliseconds));
    EXPECT_EQ(run.recorder.lines.back(), "cycle ended: The update was cancelled.");
    EXPECT_FALSE(run.dialog()->isVisible());
    // After the cancel nothing is staged: the installed build is still 100 and staging is empty.
    EXPECT_EQ(run.engine->installOnQuit().kind, InstallOutcome::Kind::nothingStaged);
    EXPECT_EQ(run.layout.currentBuild(), "100");
    EXPECT_TRUE(fs::is_empty(run.layout.staging()));
}

TEST(UpdateDialog, InstallAndRestartQuitsAndInstalls) {
    DialogRun run;
    run.engine->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.showing(foundText); }, hangGuardMilliseconds));
    click(*run.dialog(), QStringLiteral("Install Update"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.showing(readyText); }, hangGuardMilliseconds));
    EXPECT_NE(run.dialog()->button(QStringLiteral("Install on Quit")), nullptr);
    run.picture("update-ready.png");

    click(*run.dialog(), QStringLiteral("Install and Restart"));
    // "Install and Restart" ends the cycle and asks to quit through the requestQuit hook above.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.recorder.finished && run.quitAsked; }, hangGuardMilliseconds));
    EXPECT_FALSE(run.dialog()->isVisible());
    EXPECT_TRUE(run.engine->relaunchRequested());
    // installOnQuit is called here as the application would call it at quit, and only then does
    // the current build become 110.
    EXPECT_EQ(run.engine->installOnQuit().kind, InstallOutcome::Kind::installed);
    EXPECT_EQ(run.layout.currentBuild(), "110");
}

} // namespace
} // namespace vi::app
