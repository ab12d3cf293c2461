// The panel pieces the block panels and the inspector are built from, driven with real clicks,
// drags and keys, and pictured in their states.
#include "Support/FilmMode.h"
#include "Support/Ui/Drag.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/Field.h"
#include "VavodIdiriz/DesignSystem/Note.h"
#include "VavodIdiriz/DesignSystem/PanelHeader.h"
#include "VavodIdiriz/DesignSystem/SliderRow.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <vector>

namespace vi::ui {
namespace {

// One decimal plus a multiplication sign, for example 1.0 gives "1.0×" and 4.0 gives "4.0×".
QString times(double value) { return QString::asprintf("%.1f\u00D7", value); }

// A shown top-level window, so clicks and drags go through Qt's own hit testing.
struct Stage {
    // window is declared before column, so it already exists when column's initializer builds the
    // layout on it. Reordering the two would give the layout an unconstructed parent.
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    Stage() {
        // A 320x400 window with 20 px margins leaves 280 px of width for the pieces.
        window.resize(320, 400);
        column->setContentsMargins(20, 20, 20, 20);
    }
    void show() {
        // EXPECT rather than ASSERT, because an ASSERT cannot stop a test from inside this helper.
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(PanelHeader, ShowsTheTitleInCapitalsAndItsCloseButtonRunsCloseOnce) {
    Stage stage;
    int closes = 0;
    // The header is passed the title in mixed case and is expected to report it in capitals.
    auto* header = new PanelHeader(QStringLiteral("Zoom"), QStringLiteral("0:05\u20130:08"), [&] { ++closes; });
    stage.column->addWidget(header);
    stage.column->addStretch();
    stage.show();
    EXPECT_EQ(header->title(), QStringLiteral("ZOOM"));
    EXPECT_EQ(header->detail(), QStringLiteral("0:05\u20130:08"));
    EXPECT_EQ(header->closeButton()->toolTip(), QStringLiteral("Done (Esc)"));
    EXPECT_EQ(header->closeButton()->width(), 28);
    // right() is the last pixel column, so width - 1 means the 28-wide close button sits flush
    // with the header's right edge.
    EXPECT_EQ(header->closeButton()->geometry().right(), header->width() - 1);
    QTest::mouseClick(header->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes, 1);
}

TEST(SliderRow, FollowsThePointerWithoutSnappingPinsAtTheBoundsAndAsksNothingForTheSameValue) {
    Stage stage;
    auto* row = new SliderRow(QStringLiteral("Zoom"), 1.0, 4.0, times);
    stage.column->addWidget(row);
    stage.column->addStretch();
    stage.show();
    std::vector<double> asked;
    // Echoing each asked value back with setValue, as a panel would, means later drags are
    // compared against the value now shown.
    QObject::connect(row, &SliderField::valueEdited, [&](double v) {
        asked.push_back(v);
        row->setValue(v);
    });
    const int y = row->rect().height() / 2;
    const double w = row->width();
    // A third of the way is exactly 2.0 only by chance of the width; the value is never rounded.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(37, y));
    ASSERT_EQ(asked.size(), 1u);
    // The value is linear in x with no snapping. If the row were 280 wide, this would be 1 + 3 *
    // 37 / 280 ≈ 1.396.
    EXPECT_DOUBLE_EQ(asked.back(), 1.0 + 3.0 * 37 / w);

    asked.clear();
    // Dragging 80 px past the right end pins the value at the 4.0 maximum, both in what is asked
    // and in what is shown.
    test::drag(row, QPoint(37, y), QPoint(row->width() + 80, y), 6);
    ASSERT_FALSE(asked.empty());
    EXPECT_DOUBLE_EQ(asked.back(), 4.0);
    EXPECT_DOUBLE_EQ(row->value(), 4.0);

    asked.clear();
    // Starting and ending beyond the right edge only ever points at 4.0, which is already shown,
    // so no edit is asked for.
    test::drag(row, QPoint(row->width() + 5, y), QPoint(row->width() + 60, y), 4);
    EXPECT_TRUE(asked.empty()) << "the value under the pointer is already the value shown";

    // Dragging past the left end pins the value at the 1.0 minimum.
    test::drag(row, QPoint(50, y), QPoint(-70, y), 4);
    ASSERT_FALSE(asked.empty());
    EXPECT_DOUBLE_EQ(asked.back(), 1.0);
}

TEST(Field, PassesOnEveryKeystrokeAndKeepsTheCaretWhenItsOwnTextComesBack) {
    Stage stage;
    auto* field = new Field(QStringLiteral("Title"), QString());
    stage.column->addWidget(field);
    stage.column->addStretch();
    stage.show();
    std::vector<QString> edits;
    // Each keystroke's text is set straight back, the round trip under test for keeping the caret
    // in place.
    QObject::connect(field, &Field::textEdited, [&](const QString& t) {
        edits.push_back(t);
        field->setText(t);
    });
    ASSERT_NE(field->lineEdit(), nullptr);
    EXPECT_EQ(field->rect().height(), Field::fieldHeight);
    EXPECT_EQ(field->lineEdit()->placeholderText(), QStringLiteral("Title"));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Hi!"));
    // One edit per keystroke, each carrying the whole text so far.
    EXPECT_EQ(edits, (std::vector<QString>{QStringLiteral("H"), QStringLiteral("Hi"), QStringLiteral("Hi!")}));
    QTest::keyClick(field->lineEdit(), Qt::Key_Left);
    QTest::keyClicks(field->lineEdit(), QStringLiteral("?"));
    EXPECT_EQ(field->text(), QStringLiteral("Hi?!"));
    // "Hi!" with the caret moved one step left and "?" typed gives "Hi?!" with the caret at 3,
    // just after the "?". The echoed setText of the field's own text did not move the caret to the
    // end.
    EXPECT_EQ(field->lineEdit()->cursorPosition(), 3);
}

TEST(Field, InFilmModeIsAStillWithNothingToEdit) {
    // FilmMode is held for the whole test, so both Fields are built while it is in force. With it,
    // even a filled Field has no line edit and takes no focus.
    const test::FilmMode filming;
    Field empty(QStringLiteral("Title"), QString());
    Field filled(QStringLiteral("Title"), QStringLiteral("Launch"));
    EXPECT_EQ(empty.lineEdit(), nullptr);
    EXPECT_EQ(filled.lineEdit(), nullptr);
    EXPECT_EQ(filled.focusPolicy(), Qt::NoFocus);
}

TEST(Note, WrapsInsideItsWidthAndGrowsInsteadOfCuttingText) {
    const QString longText = QStringLiteral(
        "Zooms follow what you do on screen; a zoom you aim or resize by hand stays where you put it, and the "
        "automatic ones come back only when you switch smart zooms off and on again.");
    Note note(QStringLiteral("sparkles"), longText);
    // The same text measured at two widths. The narrow height must exceed the wide one by more
    // than 30, and the wide height must be at least 39.
    const int wide = note.heightForWidth(900);
    const int narrow = note.heightForWidth(240);
    EXPECT_GT(narrow, wide + 30) << "fewer words fit a line, so it takes more lines";
    EXPECT_GE(wide, 13 * 2 + 13);

    Stage stage;
    auto* placed = new Note(QStringLiteral("sparkles"), longText);
    auto* below = new QWidget;
    below->setFixedHeight(10);
    stage.column->addWidget(placed);
    stage.column->addWidget(below);
    stage.column->addStretch();
    stage.show();
    // Once laid out, the note's height is its height for its actual width. The 10 px widget below
    // begins at or after the note's bottom, so the wrapped text does not overlap it.
    EXPECT_EQ(placed->height(), placed->heightForWidth(placed->width()));
    EXPECT_GE(below->y(), placed->geometry().bottom());
}

// The four pieces as a panel shows them, with the longest texts they meet.
std::unique_ptr<QWidget> piecesBoard(bool filming) {
    auto board = std::make_unique<QWidget>();
    // The board fills its own background, so the picture does not depend on whatever is behind it.
    board->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(board.get());
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(18);
    column->addWidget(new PanelHeader(QStringLiteral("Skipped wait"), QStringLiteral("0:10\u20131:22"), [] {}));
    auto* slider = new SliderRow(QStringLiteral("Zoom"), 1.0, 4.0, times);
    // One slider mid-range at 2.35 and one at its 1.0 minimum.
    slider->setValue(2.35);
    column->addWidget(slider);
    auto* low = new SliderRow(QStringLiteral("Zoom"), 1.0, 4.0, times);
    low->setValue(1.0);
    column->addWidget(low);
    {
        // FilmMode(filming) covers only the two Fields' construction, because a Field's line edit
        // is settled when it is built, as the film-mode test shows. Every other piece is identical
        // in both pictures.
        const test::FilmMode film(filming);
        column->addWidget(new Field(QStringLiteral("Title"), QString()));
        column->addWidget(new Field(QStringLiteral("Title"), QStringLiteral("How we ship a release in ten minutes \u2013 with time to spare")));
    }
    column->addWidget(new Note(QStringLiteral("sparkles"), QStringLiteral("A short note.")));
    column->addWidget(new Note(
        QStringLiteral("sparkles"),
        QStringLiteral("Zooms follow what you do on screen; a zoom you aim or resize by hand stays where you put it "
                       "\u2026 and the automatic ones come back when you switch smart zooms off and on again.")));
    // A symbol name with no drawing, to picture the note without its symbol.
    column->addWidget(new Note(QStringLiteral("no-such-symbol"), QStringLiteral("A note whose symbol is missing draws none.")));
    column->addStretch();
    return board;
}

TEST(PanelPiecesGallery, EveryPieceInItsStatesPassesTheStructureCheck) {
    // Two cases of the same size that differ only in the film flag passed to piecesBoard.
    test::renderSnapshotCases(QStringLiteral("PanelPieces"),
                              {
                                  {QStringLiteral("panel-pieces"), {320, 640}, [] { return piecesBoard(false); }},
                                  {QStringLiteral("panel-pieces-film"), {320, 640}, [] { return piecesBoard(true); }},
                              });
}

} // namespace
} // namespace vi::ui
