// The titled group every inspector panel is made of: title row, reset control, spacing.
#include "VavodIdiriz/DesignSystem/PaintedControl.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

// Two labels go in by different routes, addWidget and contentLayout()->addWidget, and both are
// expected below the title row in that order; the group is sized to its own size hint, so the
// bottom padding check measures the layout rather than spare room.
TEST(PanelGroup, TitleRowResetAndContentInOrder) {
    int resets = 0;
    PanelGroup group(QStringLiteral("Background"), [&] { ++resets; }, QStringLiteral("Reset"));
    auto* first = new QLabel(QStringLiteral("one"));
    auto* second = new QLabel(QStringLiteral("two"));
    group.addWidget(first);
    group.contentLayout()->addWidget(second);
    group.resize(300, group.sizeHint().height());
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));

    ASSERT_NE(group.titleRow(), nullptr);
    PaintedControl* reset = group.titleRow()->resetButton();
    ASSERT_NE(reset, nullptr);
    // A click at the reset control's center is expected to call the reset callback exactly once.
    QTest::mouseClick(reset, Qt::LeftButton, {}, reset->rect().center());
    EXPECT_EQ(resets, 1);

    // Title, then the controls 8 apart, then 18 of room below the last.
    const int titleBottom = group.titleRow()->geometry().bottom();
    // A QRect's bottom is inclusive, so the gap between two stacked widgets is the lower one's top
    // minus the upper one's bottom minus one.
    EXPECT_EQ(first->geometry().top() - titleBottom - 1, PanelGroup::spacing);
    EXPECT_EQ(second->geometry().top() - first->geometry().bottom() - 1, PanelGroup::spacing);
    EXPECT_EQ(group.height() - second->geometry().bottom() - 1, PanelGroup::bottomPadding);
}

// A default group has no title row, and a title given without a reset callback yields a row with
// no reset control.
TEST(PanelGroup, WithoutTitleOrResetHasNeither) {
    PanelGroup untitled;
    EXPECT_EQ(untitled.titleRow(), nullptr);
    PanelGroup titled(QStringLiteral("Blur"));
    ASSERT_NE(titled.titleRow(), nullptr);
    EXPECT_EQ(titled.titleRow()->resetButton(), nullptr);
}

} // namespace
} // namespace vi::ui
