// The picture tool must give the same bytes every time, whatever was rendered before.
#include "Support/TestOutput.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Entry/SnapshotRenderer.h"
#include "VavodIdiriz/Theme/NightBackdrop.h"

#include <QBuffer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace vi::ui {
namespace {

std::unique_ptr<QWidget> sampleView() {
    auto view = std::make_unique<NightBackdrop>();
    // A fixed clock, so the backdrop's glows do not make renders differ.
    view->setClock([] { return 1000.0; });
    auto* layout = new QVBoxLayout(view.get());
    // On states, a selected segment and an on tile give the picture more than a default look.
    auto* row = new SwitchRow(QStringLiteral("Follow the action"), QStringLiteral("Zooms in where things happen."));
    row->setOn(true);
    layout->addWidget(row);
    auto* control = new SegmentedControl({{1, QStringLiteral("Calm")}, {2, QStringLiteral("Focused")}}, 28);
    control->setSelected(2);
    layout->addWidget(control);
    auto* tile = new Tile(64, new QLabel(QStringLiteral("Ripple")));
    tile->setOn(true);
    layout->addWidget(tile);
    return view;
}

QByteArray pngOf(Appearance appearance, double ratio) {
    // Each call builds a fresh view and encodes the render to PNG in memory, so comparisons are of
    // the exact bytes produced.
    const auto view = sampleView();
    const auto snapshot = renderSnapshot(*view, {{320, 240}, appearance, ratio});
    EXPECT_TRUE(snapshot.has_value());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    snapshot->image.save(&buffer, "png");
    return bytes;
}

TEST(SnapshotDeterminism, AViewRenderedTwiceGivesTheSameBytes) {
    // Checked at both pixel ratios, and the failure message names the ratio.
    for (const double ratio : {1.0, 2.0}) {
        EXPECT_EQ(pngOf(Appearance::Dark, ratio), pngOf(Appearance::Dark, ratio)) << ratio;
    }
}

TEST(SnapshotDeterminism, LightAfterDarkEqualsAFreshLightRender) {
    // A light render, then a dark one in between, then light again must match the first light
    // bytes. The final check that dark differs shows the comparison can tell appearances apart.
    const QByteArray freshLight = pngOf(Appearance::Light, 2.0);
    pngOf(Appearance::Dark, 2.0);
    EXPECT_EQ(pngOf(Appearance::Light, 2.0), freshLight);
    EXPECT_NE(pngOf(Appearance::Dark, 2.0), freshLight);
}

TEST(SnapshotRendering, AViewThatNeverGetsReadyFailsAfterItsTimeOut) {
    QWidget view;
    // With the snapshotReady property false, rendering waits and gives up after the 50 passed as
    // the fourth option, returning no image and filling error. Setting the property to true lets
    // the same call succeed.
    view.setProperty("snapshotReady", false);
    QString error;
    EXPECT_FALSE(renderSnapshot(view, {{100, 100}, Appearance::Dark, 1.0, 50}, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    view.setProperty("snapshotReady", true);
    EXPECT_TRUE(renderSnapshot(view, {{100, 100}, Appearance::Dark, 1.0, 50}).has_value());
}

} // namespace
} // namespace vi::ui
