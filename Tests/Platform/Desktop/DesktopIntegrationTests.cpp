#include "Platform/Desktop/Clipboard.h"
#include "Platform/Desktop/FileManager.h"
#include "OpenedUrls.h"
#include "Support/GuiEvents.h"
#include "Support/PrivateBus.h"
#include "Support/X11Selection.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>

namespace vi {
namespace {

// The clipboard is the X server's: these tests run on the test display.
const bool onTheDisplay = setenv("QT_QPA_PLATFORM", "xcb", 0) == 0;
testing::Environment* const bus = testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);

void waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) test::spin(std::chrono::milliseconds(5));
}

} // namespace

TEST(FileManager, ShowsTheFilesInOrderThroughTheBus) {
    ASSERT_TRUE(onTheDisplay);
    test::FileManagerRecorder recorder;
    ASSERT_TRUE(recorder.registerOnBus());
    platform::FileManager::showItems({"/videos/b – X.mp4", "/videos/a.mp4"});
    waitFor([&] { return !recorder.calls.empty(); });
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0], (QStringList{QUrl::fromLocalFile("/videos/b – X.mp4").toString(), "file:///videos/a.mp4"}));

    platform::FileManager::showItems({});
    test::spin(std::chrono::milliseconds(200));
    EXPECT_EQ(recorder.calls.size(), 1u) << "no call for no files";
    QDBusConnection::sessionBus().unregisterObject(platform::FileManager::objectPath);
    QDBusConnection::sessionBus().unregisterService(platform::FileManager::service);
}

// When no file manager answers the call, the folder of the first file is opened instead, once;
// when one answers, nothing else is opened.
TEST(FileManager, WithoutOneOnTheBusTheFirstFilesFolderIsOpened) {
    ASSERT_TRUE(onTheDisplay);
    struct Case {
        const char* name;
        bool holdsTheName;   // something owns the file manager's bus name
        bool answersAtPath;  // and serves its object
    };
    const Case cases[] = {
        {"a file manager answers", true, true},
        {"nobody holds the name", false, false},
        {"the name is held but no object answers at its path", true, false},
    };
    const QUrl folder = QUrl::fromLocalFile("/videos/b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::OpenedUrls opened("file");
        test::FileManagerRecorder recorder;
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (c.holdsTheName) {
            ASSERT_TRUE(bus.registerService(platform::FileManager::service));
        }
        if (c.answersAtPath) {
            ASSERT_TRUE(bus.registerVirtualObject(platform::FileManager::objectPath, &recorder));
        }

        platform::FileManager::showItems({"/videos/b/Demo \u2013 X.mp4", "/videos/a.mp4"});
        waitFor([&] { return !recorder.calls.empty() || !opened.urls.isEmpty(); });
        test::spin(std::chrono::milliseconds(200)); // a second answer would come in this time
        if (c.answersAtPath) {
            EXPECT_EQ(recorder.calls.size(), 1u);
            EXPECT_TRUE(opened.urls.isEmpty()) << opened.urls.value(0).toString().toStdString();
        } else {
            EXPECT_EQ(opened.urls, QList<QUrl>{folder});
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
