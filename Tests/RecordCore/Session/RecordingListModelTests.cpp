// The library's list model with its previews made on real videos.
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/RecordingListModel.h"

#include "Support/GuiEvents.h"
#include "Support/SyntheticRecording.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <QImage>

#include <set>
#include <string>

namespace vi {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A library whose recordings are made by the application (dated folder names, newest first) and
// last as many seconds as given, oldest last.
fs::path libraryOf(const test::TempDir& dir, const std::vector<double>& durations) {
    const fs::path root = dir / "Vavod Idiriz";
    for (std::size_t index = 0; index < durations.size(); ++index) {
        const fs::path folder = root / ("Recording 2026-01-" + std::to_string(28 - index) + " at 10.00.00");
        fs::create_directories(folder);
        test::RecordingSpec spec;
        spec.duration = durations[index];
        test::makeRecording(folder / "recording.mp4", spec);
    }
    return root;
}

std::vector<Recording> listOf(const fs::path& root) { return Library::recordings(root, Library::BirthTimes::ignored); }

// Asks for every row's preview and waits until each has come.
bool loadEvery(RecordingListModel& model) {
    const auto loaded = [&] {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (!model.index(row).data(RecordingListModel::DurationRole).isValid()) return false;
        }
        return true;
    };
    loaded();
    for (int waited = 0; waited < 600 && !loaded(); ++waited) {
        test::spin(20ms);
    }
    return loaded();
}

TEST(RecordingListModelTests, ARowGoneBeforeItsPreviewCameGetsNoneAndTheRowsThatMovedKeepTheirOwn) {
    test::TempDir dir;
    const fs::path root = libraryOf(dir, {2, 3, 4});
    ThumbnailCache cache;
    RecordingListModel model(cache, 1);
    model.setRecordings(listOf(root));
    std::set<int> changedRows;
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& first, const QModelIndex&) { changedRows.insert(first.row()); });
    for (int row = 0; row < 3; ++row) {
        model.index(row).data(RecordingListModel::ThumbnailRole);
    }
    // The middle recording goes to the Trash before any answer is handed over: the last row
    // moves up into its place.
    fs::remove_all(model.recordings()[1].folder);
    model.setRecordings(listOf(root));

    // One thread makes the previews in the order asked and hands them over in that order: an
    // answer for the gone row, asked before the last one, would have come before it.
    ASSERT_TRUE(loadEvery(model));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_NEAR(model.index(0).data(RecordingListModel::DurationRole).toDouble(), 2.0, 0.05);
    EXPECT_NEAR(model.index(1).data(RecordingListModel::DurationRole).toDouble(), 4.0, 0.05);
    EXPECT_FALSE(model.index(1).data(RecordingListModel::ThumbnailRole).value<QImage>().isNull());
    EXPECT_EQ(changedRows, (std::set<int>{0, 1}));
}

TEST(RecordingListModelTests, ASecondShowingOfTheLibraryDecodesNothing) {
    test::TempDir dir;
    const fs::path root = libraryOf(dir, {2, 3});
    ThumbnailCache cache;
    {
        RecordingListModel first(cache, 2);
        first.setRecordings(listOf(root));
        ASSERT_TRUE(loadEvery(first));
    }
    const std::size_t decoded = cache.stored();
    EXPECT_EQ(decoded, 2U);

    RecordingListModel second(cache, 2);
    second.setRecordings(listOf(root));
    ASSERT_TRUE(loadEvery(second));
    EXPECT_EQ(cache.stored(), decoded);
    EXPECT_NEAR(second.index(1).data(RecordingListModel::DurationRole).toDouble(), 3.0, 0.05);
    EXPECT_FALSE(second.index(1).data(RecordingListModel::ThumbnailRole).value<QImage>().isNull());
}

} // namespace
} // namespace vi
