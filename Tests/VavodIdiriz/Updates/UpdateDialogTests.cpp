#include "VavodIdiriz/Updates/StandardUpdateDriver.h"
#include "VavodIdiriz/Updates/UpdateDialog.h"

#include "Platform/Updates/UpdateEngine.h"
#include "Support/LoopbackHttpServer.h"
#include "Support/TestOutput.h"
#include "Support/UpdateFixtures.h"
#include "Support/UpdateRecorder.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vi::app {
namespace {

namespace fs = std::filesystem;
using namespace platform::updates;
using vi::test::LoopbackResponse;

// Only against a hang: every step below takes well under a second.
constexpr int hangGuardMilliseconds = 60'000;

// A user's check in the update window against a loopback server that drips the archive.
struct DialogRun {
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
        vi::test::makeInstallTree(layout.root(), "100", "1.0");
        const std::string archive = vi::test::releaseArchive(dir / "110.tar.zst", "110", "1.1");
        auto drip = LoopbackResponse::ok(archive);
        drip.dripBytes = archive.size() / 40 + 1;
        drip.dripInterval = std::chrono::milliseconds(25);
        server.set("/r/110.tar.zst", drip);
        const std::string feed = vi::test::feedJson(
            {{"110", "1.1", "r/110.tar.zst", archive.size(), 1 << 20, encodeBase64(sign(archive, keys.secretKey)), {}}});
        server.set("/feed.json", LoopbackResponse::ok(feed));
        server.set("/feed.json.sig", LoopbackResponse::ok(encodeBase64(sign(feed, keys.secretKey))));
        settings.setBool(automaticChecksKey, false);

        UpdateEngineConfig config = vi::test::loopbackEngineConfig(layout.root(), server.url("/feed.json"), keys.publicKey);
        config.requestQuit = [this] { quitAsked = true; };
        engine = std::make_unique<UpdateEngine>(config, settings, &recorder, &driver);
        if (engine->start()) {
            throw std::runtime_error("the engine did not start");
        }
    }

    UpdateDialog* dialog() const { return driver.dialog(); }

    bool showing(const QString& message) const {
        return dialog() != nullptr && dialog()->isVisible() && dialog()->messageLabel()->text() == message;
    }

    QPushButton* button(const QString& text) const {
        for (QPushButton* candidate : dialog()->findChildren<QPushButton*>()) {
            if (candidate->text() == text && candidate->isVisible()) {
                return candidate;
            }
        }
        return nullptr;
    }

    void click(const QString& text) const {
        QPushButton* target = button(text);
        ASSERT_NE(target, nullptr) << text.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }

    void picture(const char* name) const {
        const fs::path file = vi::test::outputDirectory() / name;
        EXPECT_TRUE(dialog()->grab().save(QString::fromStdString(file.string()))) << file;
    }
};

TEST(UpdateDialog, FoundThenProgressAndEscapeCancelsInstallingNothing) {
    DialogRun run;
    run.engine->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.showing(QStringLiteral("Vavod Idiriz 1.1 is available. You have 1.0.")); },
                                hangGuardMilliseconds));
    EXPECT_EQ(run.dialog()->windowTitle(), "Vavod Idiriz");
    EXPECT_NE(run.button(QStringLiteral("Later")), nullptr);
    run.picture("update-found.png");

    run.click(QStringLiteral("Install Update"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.dialog()->progressBar()->value() > 0; }, hangGuardMilliseconds));
    EXPECT_EQ(run.dialog()->messageLabel()->text(), "Downloading Vavod Idiriz 1.1…");
    EXPECT_TRUE(run.dialog()->detailLabel()->text().endsWith(QStringLiteral(" MB")));
    run.picture("update-progress.png");

    QTest::keyClick(run.dialog(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.recorder.finished; }, hangGuardMilliseconds));
    EXPECT_EQ(run.recorder.lines.back(), "cycle ended: The update was cancelled.");
    EXPECT_FALSE(run.dialog()->isVisible());
    EXPECT_EQ(run.engine->installOnQuit().kind, InstallOutcome::Kind::nothingStaged);
    EXPECT_EQ(run.layout.currentBuild(), "100");
    EXPECT_TRUE(fs::is_empty(run.layout.staging()));
}

TEST(UpdateDialog, InstallAndRestartQuitsAndInstalls) {
    DialogRun run;
    run.engine->checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.showing(QStringLiteral("Vavod Idiriz 1.1 is available. You have 1.0.")); },
                                hangGuardMilliseconds));
    run.click(QStringLiteral("Install Update"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.showing(QStringLiteral("Vavod Idiriz 1.1 is ready to install.")); },
                                hangGuardMilliseconds));
    EXPECT_NE(run.button(QStringLiteral("Install on Quit")), nullptr);
    run.picture("update-ready.png");

    run.click(QStringLiteral("Install and Restart"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.recorder.finished && run.quitAsked; }, hangGuardMilliseconds));
    EXPECT_FALSE(run.dialog()->isVisible());
    EXPECT_TRUE(run.engine->relaunchRequested());
    EXPECT_EQ(run.engine->installOnQuit().kind, InstallOutcome::Kind::installed);
    EXPECT_EQ(run.layout.currentBuild(), "110");
}

TEST(UpdateDialog, ProgressReadsInMegabytes) {
    EXPECT_EQ(StandardUpdateDriver::progressText(12'400'000, 48'000'000), "12.4 MB of 48.0 MB");
    EXPECT_EQ(StandardUpdateDriver::progressText(0, 0), "0.0 MB of 0.0 MB");
}

} // namespace
} // namespace vi::app
