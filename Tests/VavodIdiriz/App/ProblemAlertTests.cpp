// The problem alert over the main window, on the test X server under its window manager: a
// second problem waits for the first to be answered, and an open alert stays above the main
// window when the window is brought forward.
#include "SessionViewFixture.h"
#include "Support/GuiEvents.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/MainWindow.h"
#include "VavodIdiriz/App/RootView.h"
#include "VavodIdiriz/Session/SessionPanels.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace vi::app {
namespace {

using namespace std::chrono_literals;

template <typename T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

// Where a window stands among the top-level windows of the X server, bottom first: the place of
// the frame the window manager put it in.
class Stacking {
public:
    Stacking() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Stacking() { xcb_disconnect(connection_); }
    Stacking(const Stacking&) = delete;
    Stacking& operator=(const Stacking&) = delete;

    int rank(const QWidget* widget) {
        const xcb_window_t top = topLevel(static_cast<xcb_window_t>(widget->winId()));
        const auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
        if (!tree) return -1;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index)
            if (children[index] == top) return index;
        return -1;
    }

private:
    xcb_window_t topLevel(xcb_window_t window) {
        for (;;) {
            const auto tree = owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree || tree->parent == root_ || tree->parent == XCB_WINDOW_NONE) return window;
            window = tree->parent;
        }
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

bool alertSays(RootView* root, const QString& text) {
    return root->problemAlert() && root->problemAlert()->isVisible() && root->problemAlert()->text() == text;
}

std::string alertText(RootView* root) {
    return root->problemAlert() ? root->problemAlert()->text().toStdString() : std::string("(none)");
}

TEST(ProblemAlert, ASecondProblemWaitsForTheFirstAndAnOpenOneStaysAboveTheWindowBroughtForward) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ui::SessionPanels panels;
    test::SessionViews session(panels);
    panels.setModel(&session.model);
    MainWindow window;
    RecordingListModel list;
    auto* root = new RootView(session.model, session.microphones, session.cameraPreview, &list, session.dir.path());
    window.setCentralWidget(root);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The first: this build has no sample.
    const QString noSample = QStringLiteral("The sample isn't in this build.");
    session.model.openSample();
    ASSERT_TRUE(test::spinUntil([&] { return alertSays(root, noSample); }, 10s));
    QPointer<QMessageBox> first = root->problemAlert();

    // The second, while the first is open: a file that is no video.
    const auto notAVideo = session.dir / "notes.mp4";
    std::ofstream(notAVideo) << "just some words\n";
    session.model.openVideo(notAVideo);
    // A failed opening sets its problem before it goes back home: by then the alert has heard of it.
    ASSERT_TRUE(test::spinUntil([&] { return session.model.screen().kind == AppModel::Screen::Kind::home; }, 60s));
    EXPECT_TRUE(alertSays(root, noSample)) << "the first is never replaced, yet it says: " << alertText(root);
    EXPECT_EQ(root->problemAlert(), first.data());
    session.model.openSample(); // the first again: it waits already, and is told once

    // The window manager puts the window over the alert (the user clicked it, say) ...
    Stacking stacking;
    window.raise();
    ASSERT_TRUE(test::spinUntil([&] { return stacking.rank(&window) > stacking.rank(first); }, 10s))
        << "the alert " << stacking.rank(first) << ", the window " << stacking.rank(&window);
    // ... then the window is brought forward (as an opening, the tray or a second launch does it):
    // the alert comes above it again.
    session.model.showMain();
    EXPECT_TRUE(test::spinUntil([&] { return stacking.rank(first) > stacking.rank(&window); }, 10s))
        << "the alert " << stacking.rank(first) << ", the window " << stacking.rank(&window);

    // Answered, the second follows; answered too, none is left.
    const QString unreadable = QStringLiteral("Couldn't open that video: It isn't a video this computer can read.");
    QTest::mouseClick(first->button(QMessageBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(test::spinUntil([&] { return alertSays(root, unreadable); }, 10s));
    ASSERT_TRUE(test::spinUntil([&] { return stacking.rank(root->problemAlert()) > stacking.rank(&window); }, 5s));
    QTest::mouseClick(root->problemAlert()->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(session.model.problem().has_value());
    EXPECT_TRUE(test::spinUntil([&] { return !root->problemAlert(); }, 10s));
}

} // namespace
} // namespace vi::app
