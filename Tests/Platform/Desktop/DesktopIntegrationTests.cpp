#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/FileManager.h"
#include "Support/DesktopOpener.h"
#include "Support/GuiEvents.h"
#include "Support/PrivateBus.h"
#include "Support/X11Selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vi {
namespace {

// The clipboard is the X server's: these tests run on the test display.
const bool onTheDisplay = setenv("QT_QPA_PLATFORM", "xcb", 0) == 0;
testing::Environment* const bus = testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);

// Long enough for an opener that fails only after a while, on a busy machine.
void waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(5));
}

} // namespace

TEST(FileManager, ShowsTheFilesInOrderThroughTheBus) {
    ASSERT_TRUE(onTheDisplay);
    test::FileManagerRecorder recorder;
    ASSERT_TRUE(recorder.registerOnBus());
    const test::TempDir videos;
    const std::filesystem::path b = videos / "b – X.mp4";
    const std::filesystem::path a = videos / "a.mp4";
    platform::FileManager::showItems({b, a});
    waitFor([&] { return !recorder.calls.empty(); });
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], (QStringList{QUrl::fromLocalFile(QString::fromStdString(b.string())).toString(),
                                              QUrl::fromLocalFile(QString::fromStdString(a.string())).toString()}));

    platform::FileManager::showItems({});
    ASSERT_TRUE(recorder.receivedEverythingAskedBefore());
    EXPECT_EQ(recorder.calls.size(), 1u) << "no call for no files";
    QDBusConnection::sessionBus().unregisterObject(platform::FileManager::objectPath);
    QDBusConnection::sessionBus().unregisterService(platform::FileManager::service);
}

// Requests asked one after the other reach the file manager in that order, so that the files
// asked for last are shown last, on top, however the workers that look at the folders run.
TEST(FileManager, RequestsReachTheFileManagerInTheOrderAsked) {
    ASSERT_TRUE(onTheDisplay);
    test::FileManagerRecorder recorder;
    ASSERT_TRUE(recorder.registerOnBus());
    const test::TempDir videos;
    // Enough requests in a row that workers taking them side by side would pass one another.
    constexpr int requests = 40;
    std::vector<std::string> asked;
    for (int i = 0; i < requests; ++i) {
        asked.push_back("export " + std::to_string(i) + ".mp4");
        platform::FileManager::showItems({videos / asked.back()});
    }
    waitFor([&] { return recorder.calls.size() >= asked.size(); });
    std::vector<std::string> shown;
    for (const auto& call : recorder.calls) {
        for (const auto& item : call) shown.push_back(QUrl(item).fileName().toStdString());
    }
    EXPECT_EQ(shown, asked);
    QDBusConnection::sessionBus().unregisterObject(platform::FileManager::objectPath);
    QDBusConnection::sessionBus().unregisterService(platform::FileManager::service);
}

// When no file manager answers the call, the folder of the first file is opened with the
// desktop's opener instead, once; when one answers, nothing else is opened; when the folder is
// gone, nothing is asked; when the opener is missing or fails too (however long after it
// started), the caller is told what failed, once.
TEST(FileManager, WithoutOneOnTheBusTheFirstFilesFolderIsOpenedOrTheCallerIsTold) {
    ASSERT_TRUE(onTheDisplay);
    using Kind = platform::FileManager::NotShownReason::Kind;
    struct Case {
        const char* name;
        bool holdsTheName;   // something owns the file manager's bus name
        bool answersAtPath;  // and serves its object
        std::optional<int> opener; // the opener's exit status; none: there is none
        int openerSeconds = 0;     // how long it runs first
        bool folderGone = false;
        std::optional<Kind> told{}; // none: the files were shown
        std::string failed{};
        std::vector<std::string> logHas{};
    };
    const std::string failedWithStatus = "xdg-open ended with status 3 (no method available for opening)";
    const Case cases[] = {
        {"a file manager answers", true, true, 0},
        {"nobody holds the name", false, false, 0},
        {"the name is held but no object answers at its path", true, false, 0},
        {"no file manager, the opener fails", false, false, 3, 0, false, Kind::openerFailed, failedWithStatus,
         {"no file manager answered", failedWithStatus}},
        {"no file manager, the opener fails after a long while", false, false, 3, 6, false, Kind::openerFailed,
         failedWithStatus, {"no file manager answered", failedWithStatus}},
        {"no file manager, no opener", false, false, std::nullopt, 0, false, Kind::nothingShows, "",
         {"no file manager answered", "no program (xdg-open) to open folders with"}},
        {"the folder is gone", true, true, 0, 0, true, Kind::folderGone, "", {"the folder is gone ("}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DesktopOpener opener(c.opener, c.openerSeconds);
        const test::TempDir videos;
        const std::filesystem::path folder = videos / "b";
        if (!c.folderGone) std::filesystem::create_directory(folder);
        test::FileManagerRecorder recorder;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (c.holdsTheName) {
            ASSERT_TRUE(bus.registerService(platform::FileManager::service));
        }
        if (c.answersAtPath) {
            ASSERT_TRUE(bus.registerVirtualObject(platform::FileManager::objectPath, &recorder));
        }

        std::vector<platform::FileManager::NotShownReason> told;
        platform::FileManager::showItems({folder / "Demo \u2013 X.mp4", videos / "a.mp4"},
                                         [&](const platform::FileManager::NotShownReason& reason) { told.push_back(reason); });
        // The answer that ends the case: the files shown by either way, or the reason they were not.
        waitFor([&] { return (!c.told && (!recorder.calls.empty() || !opener.opened().empty())) || !told.empty(); });
        // Each way is tried only once the one before has answered, so a second answer would
        // come from a step already under way when the first came (the opener run beside the
        // file manager, a failure told twice): its reply or its end is waiting for the GUI
        // thread, whose turns the spin runs. Nothing marks such a step's end, as none is made.
        test::spin(std::chrono::milliseconds(300));
        if (c.folderGone) {
            EXPECT_TRUE(recorder.calls.empty());
            EXPECT_TRUE(opener.opened().empty()) << opener.opened().front();
        } else if (c.answersAtPath) {
            EXPECT_EQ(recorder.calls.size(), 1u);
            EXPECT_TRUE(opener.opened().empty()) << opener.opened().front();
        } else if (c.opener) {
            EXPECT_EQ(opener.opened(), std::vector<std::string>{folder.string()});
        }
        if (!c.told) {
            EXPECT_TRUE(told.empty()) << told.front().log;
        } else {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].kind, *c.told);
            EXPECT_EQ(told[0].failed, c.failed);
            for (const std::string& part : c.logHas) EXPECT_NE(told[0].log.find(part), std::string::npos) << told[0].log;
        }
        bus.unregisterObject(platform::FileManager::objectPath);
        bus.unregisterService(platform::FileManager::service);
    }
}

TEST(Clipboard, HoldsTheFilesForFileManagersAndAsText) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    platform::Clipboard::setFiles({"/videos/Demo – YouTube.mp4", "/videos/Demo – Square.mp4"});
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    const QList<QUrl> urls{QUrl::fromLocalFile("/videos/Demo – YouTube.mp4"), QUrl::fromLocalFile("/videos/Demo – Square.mp4")};
    EXPECT_EQ(data->urls(), urls);
    EXPECT_EQ(data->data("x-special/gnome-copied-files"), "copy\n" + urls[0].toEncoded() + "\n" + urls[1].toEncoded());
    EXPECT_EQ(data->text(), "/videos/Demo – YouTube.mp4\n/videos/Demo – Square.mp4");

    // What a file manager or an editor in another process gets when it pastes: the X server
    // relays each form from this process, so the same bytes must come out of the selection.
    const std::string uris = (urls[0].toEncoded() + "\r\n" + urls[1].toEncoded()).toStdString();
    const auto uriList = test::selectionAsAnotherClient("CLIPBOARD", "text/uri-list");
    ASSERT_TRUE(uriList) << "no answer for text/uri-list";
    EXPECT_EQ(uriList->substr(0, uris.size()), uris);
    EXPECT_EQ(test::selectionAsAnotherClient("CLIPBOARD", "x-special/gnome-copied-files"),
              data->data("x-special/gnome-copied-files").toStdString());
    EXPECT_EQ(test::selectionAsAnotherClient("CLIPBOARD", "UTF8_STRING"),
              std::string("/videos/Demo – YouTube.mp4\n/videos/Demo – Square.mp4"));
}

} // namespace vi
