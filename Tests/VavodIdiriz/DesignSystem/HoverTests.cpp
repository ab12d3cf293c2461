// Hover states under the X display: the pointer really enters and leaves the controls.
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

// Motion::setInstant makes animated values jump straight to their ends, so hoverFill and
// bubbleOpacity can be compared with exact 0.0 and 1.0. TearDown turns it back off so it does not
// carry over into other tests. The window must be exposed before any mouse move is sent. The
// pointer then starts at (390, 190), near the bottom-right corner and away from the controls
// placed at the top left.
class HoverTest : public testing::Test {
protected:
    void SetUp() override {
        Motion::setInstant(true);
        window_.resize(400, 200);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        moveTo(QPoint(390, 190));
    }
    void TearDown() override { Motion::setInstant(false); }

    // Processing events after the move lets enter and leave events reach the widgets before the
    // test reads their state.
    void moveTo(QPoint point) {
        QTest::mouseMove(window_.windowHandle(), point);
        QApplication::processEvents();
    }
    // Targets the widget's centre, mapped into window coordinates because mouseMove works on the
    // window handle.
    void hover(QWidget* widget) { moveTo(widget->mapTo(&window_, widget->rect().center())); }

    QWidget window_;
};

// A disabled button still reports the pointer as over it but keeps its fill at 0. Enabling it
// while the pointer stays there brings the fill to 1 without a new move. Moving away clears both.
TEST_F(HoverTest, ADisabledToolButtonShowsNoFillUntilItIsEnabledUnderThePointer) {
    auto* button = new ToolButton(QStringLiteral("plus"), QStringLiteral("Zoom in"), 32, &window_);
    button->move(20, 20);
    button->setEnabled(false);
    button->show();
    hover(button);
    EXPECT_TRUE(button->isHovered());
    EXPECT_EQ(button->hoverFill(), 0.0);
    button->setEnabled(true);
    EXPECT_EQ(button->hoverFill(), 1.0);
    moveTo(QPoint(390, 190));
    EXPECT_FALSE(button->isHovered());
    EXPECT_EQ(button->hoverFill(), 0.0);
}

TEST_F(HoverTest, TilesAndRailButtonsFollowThePointer) {
    // Moving from the tile to the rail checks that the tile lets go: its content goes from the
    // primary text colour back to dim, while the rail, already on, reports hover with its bubble
    // fully shown.
    auto* tile = new Tile(64, new QLabel(QStringLiteral("Ripple")), &window_);
    tile->setGeometry(20, 20, 120, 64);
    tile->show();
    auto* rail = new RailButton(QStringLiteral("photo"), QStringLiteral("Background"), &window_);
    rail->move(20, 110);
    rail->setOn(true);
    rail->show();
    hover(tile);
    EXPECT_TRUE(tile->isHovered());
    EXPECT_EQ(tile->content()->palette().color(QPalette::WindowText), Theme::text.resolved());
    hover(rail);
    EXPECT_FALSE(tile->isHovered());
    EXPECT_EQ(tile->content()->palette().color(QPalette::WindowText), Theme::dim.resolved());
    EXPECT_TRUE(rail->isHovered());
    EXPECT_TRUE(rail->isOn());
    EXPECT_EQ(rail->bubbleOpacity(), 1.0);
}

TEST_F(HoverTest, TheSliderHasItsOwnResizeCursor) {
    // The slider sets its resize cursor on itself, and the test checks that no application-wide
    // override cursor stands in for it.
    auto* slider = new SliderField(QStringLiteral("Blur"), 0, 1, 0, [](double v) { return QString::number(v); }, &window_);
    slider->setGeometry(20, 20, 200, SliderField::height);
    slider->show();
    hover(slider);
    EXPECT_TRUE(slider->isHovered());
    EXPECT_EQ(slider->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
} // namespace vi::ui
