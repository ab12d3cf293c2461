// The home screen's controls in their states, pictured dark and light at 1x and 2x.
#include "../DesignSystem/GalleryBoard.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/Home/ChipToggle.h"
#include "RecordCore/Session/Library.h"
#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/Home/PillButton.h"
#include "VavodIdiriz/Home/RecentRow.h"
#include "VavodIdiriz/Home/RecentsColumn.h"
#include "VavodIdiriz/Home/RecordButton.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

namespace vi::test {
namespace {

using namespace vi::ui;

// Builds a new chip on each call, since a widget can sit in only one place on the board.
ChipToggle* soundChip(bool on) {
    return new ChipToggle(QStringLiteral("speaker.wave.2.fill"), QStringLiteral("System sound"), on);
}

std::unique_ptr<QWidget> controlsBoard() {
    auto board = std::make_unique<GalleryBoard>(2);
    board->row(QStringLiteral("Chip on and off"), {soundChip(true), soundChip(false)});
    // The row's result is passed to hover, so this row is pictured in its hovered state.
    GalleryBoard::hover(board->row(QStringLiteral("Chip hovered"), {soundChip(true)}));
    board->row(QStringLiteral("Chip with a long label"),
               {new ChipToggle(QStringLiteral("plus"), QStringLiteral("Show the pointer's clicks as rings"), true)});
    board->row(QStringLiteral("Record"), {new RecordButton});
    GalleryBoard::hover(board->row(QStringLiteral("Record hovered"), {new RecordButton}));
    board->row(QStringLiteral("Pill"), {new PillButton(QStringLiteral("Check again"), Theme::blue)});
    // Likewise press puts this row in its pressed state.
    GalleryBoard::press(board->row(QStringLiteral("Pill pressed"), {new PillButton(QStringLiteral("Check again"), Theme::blue)}));
    board->row(QStringLiteral("Pill in red"), {new PillButton(QStringLiteral("Stop"), Theme::red)});
    return board;
}

// A still that looks like a screen: a dark desktop with a lighter window on it.
QImage screenStill() {
    // 320 × 180 pixels, with a gradient running from the top edge down to 180.
    QImage image(320, 180, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 180);
    sky.setColorAt(0, QColor(0x1E, 0x29, 0x3B));
    sky.setColorAt(1, QColor(0x0F, 0x17, 0x2A));
    painter.fillRect(image.rect(), sky);
    // A 200 × 120 light window at (40, 30), its top 14 pixels overdrawn in a darker grey as a
    // title strip.
    painter.fillRect(QRect(40, 30, 200, 120), QColor(0xE2, 0xE8, 0xF0));
    painter.fillRect(QRect(40, 30, 200, 14), QColor(0x94, 0xA3, 0xB8));
    return image;
}

// The column over a library in a folder that lives as long as the suite, with the model owned
// by the column so it outlives the picture.
std::unique_ptr<QWidget> column(const std::vector<std::string>& names) {
    // Being static, the folder is made once and kept until the program ends, so the libraries stay
    // on disk while the columns are pictured.
    static QTemporaryDir dir;
    // The subfolder is named after the number of recordings, so the empty column (0) and the
    // filled one (4) never share a library.
    const std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) /
                                       std::to_string(names.size()) / "Videos" / "Vavod Idiriz";
    for (const std::string& name : names) {
        std::filesystem::create_directories(root / name);
        // Each recording folder gets a file with text in place of video.
        std::ofstream(root / name / "recording.mp4") << "placeholder";
    }
    auto* model = new RecordingListModel;
    model->setRecordings(Library::recordings(root, Library::BirthTimes::ignored));
    auto view = std::make_unique<RecentsColumn>(model, root);
    // Handing the model to the view makes Qt delete it along with the column.
    model->setParent(view.get());
    return view;
}

std::unique_ptr<QWidget> emptyColumn() { return column({}); }

std::unique_ptr<QWidget> filledColumn() {
    auto view = column({"Recording 2026-12-11 at 14.05.00", "Recording 2026-12-10 at 09.30.12",
                        "Sample \u00B7 4 agents fix a bug",
                        "A folder with a very long name that cannot fit on one line of the column"});
    // column() always builds a RecentsColumn, so the cast holds.
    auto* recents = static_cast<RecentsColumn*>(view.get());
    const auto& rows = recents->rows();
    // Only the first two rows get a still and a length, 75 × 60 = 4500 s and 92.4 s, so the board
    // shows rows both with and without them.
    rows[0]->setThumbnail(screenStill());
    rows[0]->setDuration(75 * 60);
    rows[1]->setThumbnail(screenStill());
    rows[1]->setDuration(92.4);
    return view;
}

TEST(RecentsColumnGallery, EmptyAndFilledColumnsPassTheStructureCheck) {
    // Both columns are pictured at 300 × 420 under "Home".
    renderSnapshotCases(QStringLiteral("Home"), {{QStringLiteral("recents-empty"), {300, 420}, emptyColumn},
                                                 {QStringLiteral("recents-list"), {300, 420}, filledColumn}});
}

TEST(HomeControlsGallery, EveryControlInItsStatesPassesTheStructureCheck) {
    // The whole board of controls is pictured at 640 × 360.
    renderSnapshotCases(QStringLiteral("Home"), {{QStringLiteral("controls"), {640, 360}, controlsBoard}});
}

} // namespace
} // namespace vi::test
