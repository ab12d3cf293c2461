// The column of recordings driven with real clicks and keys, on a library in a temporary folder.
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "Support/DesktopOpener.h"
#include "Support/GuiEvents.h"
#include "Support/HeldVideo.h"
#include "Support/PrivateBus.h"
#include "Support/ScopedEnvironment.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"
#include "Support/Ui/FilesNoticeCheck.h"
#include "VavodIdiriz/Home/RecentRow.h"
#include "VavodIdiriz/Home/RecentsColumn.h"

#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace vi::ui {
namespace {

// "Show in Files" reaches a bus of the tests' own, where no file manager answers.
testing::Environment* const bus = testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);

namespace fs = std::filesystem;
using namespace std::chrono_literals;

Recording::Date localMoment(int year, int month, int day, int hour, int minute) {
    const QDateTime moment(QDate(year, month, day), QTime(hour, minute));
    return Recording::Date(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}

TEST(RecentRowTitle, MadeRecordingsShowTheirMomentAndOthersTheirFolderName) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const Recording::Date moment = localMoment(2026, 12, 11, 14, 5);
    struct Case {
        const char* folder;
        Recording::Date date;
        const char* title;
    };
    const Case cases[] = {
        {"Recording 2026-12-11 at 14.05.00", moment, "Dec 11, 2026, 2:05\u202FPM"},
        // Only "Recording" and one blank mark a folder the application named.
        {"Recordings of the demo", moment, "Recordings of the demo"},
        {"recording 2026-12-11 at 14.05.00", moment, "recording 2026-12-11 at 14.05.00"},
        {"Sample \u00B7 4 agents fix a bug", moment, "Sample \u00B7 4 agents fix a bug"},
        // No date to show: the name rather than a nonsense year.
        {"Recording 2026-12-11 at 14.05.00", Recording::distantPast, "Recording 2026-12-11 at 14.05.00"},
    };
    for (const Case& c : cases) {
        const Recording recording{fs::path("/videos") / c.folder, fs::path("/videos") / c.folder / "recording.mp4",
                                  c.date};
        QString expected = QString::fromUtf8(c.title);
        QString got = RecentRow::title(recording, english);
        // Qt versions differ on the blank before "PM" (narrow or plain); the words are what count.
        got.replace(QChar(0x202F), u' ');
        expected.replace(QChar(0x202F), u' ');
        EXPECT_EQ(got, expected) << c.folder;
    }
}

TEST(RecentsColumnText, TheEmptyStateNamesTheVideosFolder) {
    EXPECT_EQ(RecentsColumn::emptyText("/home/ada/Videos/Vavod Idiriz"),
              QStringLiteral("Your recordings land here, in Videos \u203A Vavod Idiriz."));
    EXPECT_EQ(RecentsColumn::emptyText("/home/ada/Filme/Vavod Idiriz/"),
              QStringLiteral("Your recordings land here, in Filme \u203A Vavod Idiriz."));
}

// A library root with recordings whose videos are placeholders: their previews fail, which
// leaves the rows' placeholders, as a damaged video would.
class Library {
public:
    Library() { EXPECT_TRUE(dir_.isValid()); }
    fs::path root() const { return dir_.path().toStdString(); }
    fs::path add(const std::string& name) {
        const fs::path folder = root() / name;
        fs::create_directories(folder);
        std::ofstream(folder / "recording.mp4") << "not a video";
        return folder;
    }
    std::vector<Recording> list() const { return vi::Library::recordings(root(), vi::Library::BirthTimes::ignored); }

private:
    QTemporaryDir dir_;
};

class Stage {
public:
    explicit Stage(RecordingListModel* model, fs::path root) : column_(new RecentsColumn(model, root, &window_)) {
        window_.resize(300, 520);
        column_->setGeometry(window_.rect());
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        window_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
    }
    RecentsColumn* column() { return column_; }
    void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(window_.windowHandle(), button, {}, widget->mapTo(&window_, widget->rect().center()));
    }
    void settle() { QCoreApplication::processEvents(); }

private:
    QWidget window_;
    RecentsColumn* column_;
};

TEST(RecentsColumnBehaviour, AnEmptyLibraryOffersTheSampleOncePerClick) {
    Library library;
    RecordingListModel model;
    model.setRecordings(library.list());
    Stage stage(&model, library.root() / "Vavod Idiriz");
    QSignalSpy sample(stage.column(), &RecentsColumn::openSampleRequested);
    QSignalSpy openFile(stage.column(), &RecentsColumn::openFileRequested);
    EXPECT_FALSE(stage.column()->showsList());
    ASSERT_TRUE(stage.column()->sampleCard()->isVisible());
    stage.click(stage.column()->sampleCard());
    stage.click(stage.column()->sampleCard());
    EXPECT_EQ(sample.count(), 2);
    stage.click(stage.column()->openVideoButton());
    EXPECT_EQ(openFile.count(), 1);
}

TEST(RecentsColumnBehaviour, RowsOpenByClickAndKeyInTheLibrarysOrder) {
    Library library;
    library.add("Recording 2026-12-10 at 09.00.00");
    library.add("Recording 2026-12-11 at 09.00.00");
    library.add("Sample \u00B7 4 agents fix a bug");
    RecordingListModel model;
    model.setRecordings(library.list());
    Stage stage(&model, library.root());
    ASSERT_TRUE(stage.column()->showsList());
    EXPECT_FALSE(stage.column()->sampleCard()->isVisible());
    const auto& rows = stage.column()->rows();
    ASSERT_EQ(rows.size(), 3U);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->recording(), model.recordings()[i]);
        EXPECT_TRUE(rows[i]->isVisible());
    }
    std::vector<fs::path> opened;
    QObject::connect(stage.column(), &RecentsColumn::openRequested,
                     [&](const Recording& recording) { opened.push_back(recording.folder); });
    stage.click(rows[1]);
    EXPECT_EQ(opened, std::vector<fs::path>{rows[1]->recording().folder});
    // Tab from "Open a video" reaches the first row; Return opens it.
    stage.column()->openVideoButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), rows[0]);
    QTest::keyClick(rows[0], Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2U);
    EXPECT_EQ(opened[1], rows[0]->recording().folder);
}

// Opens the row's menu with the Menu key and chooses an item with the arrow keys and Return.
void choose(RecentRow* row, const QString& item) {
    row->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row, Qt::Key_Menu);
    QMenu* menu = row->openMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QStringList items;
    for (QAction* action : menu->actions()) {
        items << action->text();
    }
    EXPECT_EQ(items, (QStringList{"Open", "Show in Files", "", "Move to Trash"}));
    for (int step = 0; step < 4 && (menu->activeAction() == nullptr || menu->activeAction()->text() != item); ++step) {
        QTest::keyClick(menu, Qt::Key_Down);
    }
    ASSERT_NE(menu->activeAction(), nullptr);
    ASSERT_EQ(menu->activeAction()->text(), item);
    QTest::keyClick(menu, Qt::Key_Return);
}

TEST(RecentsColumnBehaviour, TheRowMenuShowsTheVideoAndTrashingTheLastRowBringsBackTheSample) {
    Library library;
    library.add("Recording 2026-12-10 at 09.00.00");
    library.add("Another take");
    RecordingListModel model;
    model.setRecordings(library.list());
    Stage stage(&model, library.root());
    std::vector<fs::path> revealed;
    stage.column()->setRevealer([&](const fs::path& file) { revealed.push_back(file); });
    QObject::connect(stage.column(), &RecentsColumn::trashRequested, [&](const Recording& recording) {
        fs::remove_all(recording.folder);
        model.setRecordings(library.list());
    });
    ASSERT_EQ(stage.column()->rows().size(), 2U);
    RecentRow* first = stage.column()->rows()[0];
    choose(first, QStringLiteral("Show in Files"));
    EXPECT_EQ(revealed, std::vector<fs::path>{first->recording().video});

    RecentRow* kept = stage.column()->rows()[1];
    kept->setThumbnail(QImage(32, 20, QImage::Format_RGB32));
    choose(first, QStringLiteral("Move to Trash"));
    stage.settle();
    ASSERT_EQ(stage.column()->rows().size(), 1U);
    // The row that stayed is the same row, with what it had loaded.
    EXPECT_EQ(stage.column()->rows()[0], kept);
    EXPECT_FALSE(kept->thumbnail().isNull());
    EXPECT_TRUE(stage.column()->showsList());

    choose(kept, QStringLiteral("Move to Trash"));
    stage.settle();
    EXPECT_TRUE(stage.column()->rows().empty());
    EXPECT_FALSE(stage.column()->showsList());
    EXPECT_TRUE(stage.column()->sampleCard()->isVisible());
}

// "Show in Files" that cannot show the recording (no file manager answers on this bus) says what
// failed: nothing here shows files, or the recording's folder is gone, or the opener failed (also
// when it fails long after it started, as one that waits for what it started does), and where
// the recording is when that helps.
TEST(RecentsColumnBehaviour, ShowInFilesThatCannotShowTheRecordingSaysWhatFailed) {
    struct Case {
        const char* name;
        std::optional<int> opener; // its exit status; none: there is none
        int openerSeconds;
        bool folderGone;
        QString text;
    };
    const Case cases[] = {
        {"nothing shows files", std::nullopt, 0, false, ui::nothingShowsFilesText},
        {"the folder is gone", 0, 0, true, ui::folderGoneText},
        {"the opener fails after a long while", 4, 6, false,
         ui::folderNotOpenedText + QStringLiteral("xdg-open ended with status 4 (no method available for opening)") +
             ui::filesAreInText},
    };
    // The log stays where it was first written for the whole process.
    test::TempDir state;
    test::ScopedEnvironment environment;
    environment.set("XDG_STATE_HOME", state.path().string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::DesktopOpener opener(c.opener, c.openerSeconds);
        Library library;
        const fs::path folder = library.add("Recording 2026-12-10 at 09.00.00");
        RecordingListModel model;
        model.setRecordings(library.list());
        Stage stage(&model, library.root());
        ASSERT_EQ(stage.column()->rows().size(), 1U);
        if (c.folderGone) fs::remove_all(folder);
        choose(stage.column()->rows()[0], QStringLiteral("Show in Files"));
        test::expectFilesNotShownIn(folder, c.text, !c.folderGone);
        if (c.folderGone) {
            EXPECT_TRUE(opener.opened().empty()) << "nothing is asked to open what is not there";
        }
    }
}

TEST(RecentsColumnBehaviour, RowsScrolledIntoSightAreLoadedBeforeTheRest) {
    test::TempDir dir;
    const fs::path root = dir / "Vavod Idiriz";
    const auto video = test::makeRecording(dir / "one.mp4", test::RecordingSpec{}).path;
    constexpr int recordings = 30;
    for (int index = 0; index < recordings; ++index) {
        const fs::path folder = root / ("Recording 2026-01-01 at 10.00." + std::to_string(10 + index));
        fs::create_directories(folder);
        fs::create_hard_link(video, folder / "recording.mp4");
    }
    // The top row keeps the one decoder busy until the list has scrolled.
    fs::remove(root / "Recording 2026-01-01 at 10.00.39" / "recording.mp4");
    test::HeldVideo held(root / "Recording 2026-01-01 at 10.00.39" / "recording.mp4");
    ASSERT_TRUE(held.made());
    ThumbnailCache cache;
    RecordingListModel model(cache, 1);
    model.setRecordings(vi::Library::recordings(root, vi::Library::BirthTimes::ignored));
    Stage stage(&model, root);
    auto* scroll = stage.column()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);

    std::vector<int> answered;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex&) { answered.push_back(first.row()); });
    // The decoder's thread runs at a low priority: on a busy machine it may not have reached the top
    // row yet, and the order checked below only holds once it is waiting there.
    ASSERT_TRUE(test::spinUntil([] { return test::HeldVideo::readerWaiting(); }, 60s)) << "the top row was never opened";
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QRect sight(QPoint(0, scroll->verticalScrollBar()->value()), scroll->viewport()->size());
    std::set<int> inSight;
    for (int row = 0; row < recordings; ++row) {
        if (stage.column()->rows()[static_cast<std::size_t>(row)]->geometry().intersects(sight)) inSight.insert(row);
    }
    ASSERT_GE(inSight.size(), 4U);
    ASSERT_TRUE(inSight.count(recordings - 1));
    held.release();
    // What is checked is the order; the thumbnails' threads yield to every other program, so a
    // machine busy with a build may take a while to give them the time for these few.
    test::spinUntil([&] { return answered.size() >= inSight.size() + 1; }, 60s);
    ASSERT_GE(answered.size(), inSight.size() + 1);
    // The top row, under way when the list scrolled, comes first; the rows in sight follow.
    EXPECT_EQ(answered.front(), 0);
    EXPECT_EQ(std::set<int>(answered.begin() + 1, answered.begin() + 1 + static_cast<std::ptrdiff_t>(inSight.size())),
              inSight);
}

TEST(RecentsColumnBehaviour, OpenFromTheMenuOpensThatRow) {
    Library library;
    library.add("Another take");
    RecordingListModel model;
    model.setRecordings(library.list());
    Stage stage(&model, library.root());
    QSignalSpy opened(stage.column(), &RecentsColumn::openRequested);
    choose(stage.column()->rows()[0], QStringLiteral("Open"));
    EXPECT_EQ(opened.count(), 1);
}

} // namespace
} // namespace vi::ui
