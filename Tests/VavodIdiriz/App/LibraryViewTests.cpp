/*
 * Tests the library view and the main window. The duration text is checked on its own, and the
 * window is checked for its name, sizes and single File menu with a quit action. The view is
 * checked over a temporary folder of two recordings, where it must list them newest first with
 * previews arriving later, and over an empty model, where it shows a label naming the folder. The
 * render helper saves a picture of each state in both colour sets.
 */
#include "VavodIdiriz/App/LibraryView.h"
#include "VavodIdiriz/App/MainWindow.h"

#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/RecordingListModel.h"

#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QMenuBar>

#include <cmath>
#include <thread>

namespace vi::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(LibraryViewTests, DurationsReadAsMinutesAndSeconds) {
    // The cases show truncation toward zero (0.99 reads 0:00, 75.4 reads 1:15) and minutes that
    // never roll into hours (3600 reads 60:00). Negative and NaN inputs read as 0:00.
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0:00"}, {0.99, "0:00"}, {59.9, "0:59"}, {60, "1:00"}, {75.4, "1:15"}, {3600, "60:00"},
        {-3, "0:00"}, {std::nan(""), "0:00"}};
    for (const auto& [seconds, text] : cases) {
        // Streaming the seconds names the failing case in the test output.
        EXPECT_EQ(minutesAndSeconds(seconds), text) << seconds;
    }
}

TEST(LibraryViewTests, TheMainWindowHasItsNameSizesAndQuit) {
    MainWindow window;
    EXPECT_EQ(window.objectName(), "main");
    EXPECT_EQ(window.windowTitle(), "Vavod Idiriz");
    EXPECT_EQ(window.size(), QSize(1320, 840));
    EXPECT_EQ(window.minimumSize(), QSize(1180, 760));
    const QList<QAction*> menus = window.menuBar()->actions();
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus.front()->text(), "File");
    const QAction* quit = window.findChild<QAction*>("quit");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit Vavod Idiriz");
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// Renders the view in both colour sets, the way a person sees it in the window.
void render(LibraryView& view, const std::string& name) {
    for (const auto& [colours, suffix] : {std::pair{LibraryColours::dark(), "dark"}, std::pair{LibraryColours::light(), "light"}}) {
        view.setColours(colours);
        test::deliverPosted(); // the repaint and layout it asked for
        const QImage picture = view.grab().toImage();
        // The grabbed picture must cover the whole view, not just a part of it.
        EXPECT_EQ(picture.size(), view.size());
        picture.save(QString::fromStdString((test::outputDirectory() / (name + "-" + suffix + ".png")).string()));
    }
}

TEST(LibraryViewTests, RowsAreTheRecordingsNewestFirstWithTheirPreviews) {
    test::TempDir root;
    // The names differ only by date; the check below expects the later one, created second, in row
    // 0.
    for (const char* name : {"Recording 2025-03-01 at 10.00.00", "Recording 2025-03-02 at 10.00.00"}) {
        fs::create_directories(root / name);
        test::makeRecording(root / name / "recording.mp4", test::RecordingSpec{});
        // Apart in time, so the newer is newer; a slower machine only puts them further apart.
        std::this_thread::sleep_for(20ms);
    }
    RecordingListModel model;
    model.setRecordings(Library::recordings(root.path()));
    LibraryView view(&model, root.path());
    view.resize(1320, 400);
    view.show();
    auto* list = view.findChild<QListView*>("recordings");
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    // With rows to show, the empty label stays hidden while the list is visible.
    EXPECT_FALSE(view.findChild<QLabel*>("empty")->isVisible());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), "Recording 2025-03-02 at 10.00.00");
    // Painting the rows asks for their previews; they arrive on the GUI thread.
    const auto answered = [&] {
        // Duration data stays invalid until a row's preview has been delivered.
        return model.index(0).data(RecordingListModel::DurationRole).isValid() &&
               model.index(1).data(RecordingListModel::DurationRole).isValid();
    };
    // Generous: the decoders share the machine with every other suite.
    for (int waited = 0; waited < 3000 && !answered(); ++waited) {
        // Each round runs the event loop so delivered previews reach the model; the loop gives up
        // after 3000 rounds.
        test::spin(20ms);
    }
    // A recording made from the default spec is expected to last about two seconds.
    EXPECT_NEAR(model.index(0).data(RecordingListModel::DurationRole).toDouble(), 2.0, 0.05);
    EXPECT_EQ(model.index(1).data(RecordingListModel::ThumbnailRole).value<QImage>().size(), QSize(320, 180));
    render(view, "library-view");
}

TEST(LibraryViewTests, WithoutRecordingsItSaysWhereTheyWillBeKept) {
    RecordingListModel model;
    // The model has no rows; the folder appears only in the label text and need not exist.
    LibraryView view(&model, "/home/person/Videos/Vavod Idiriz");
    view.resize(1320, 400);
    view.show();
    const auto* empty = view.findChild<QLabel*>("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    // The label is a fixed sentence followed by the folder exactly as it was passed in.
    EXPECT_EQ(empty->text(), "No recordings yet. They will be kept in /home/person/Videos/Vavod Idiriz");
    render(view, "library-view-empty");
}

} // namespace
} // namespace vi::app
