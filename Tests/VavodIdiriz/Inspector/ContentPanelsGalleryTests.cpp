// Pictures of the content panels in their main states, and of cards in scripts that join and
// run right to left with colour emoji, for a person to look at (light and dark, 1x and 2x).
#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Composing/Overlays.h"
#include "ContentPanelsSupport.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/Inspector/Panels/AutoPanel.h"
#include "VavodIdiriz/Inspector/Panels/CameraPanel.h"
#include "VavodIdiriz/Inspector/Panels/CaptionsPanel.h"
#include "VavodIdiriz/Inspector/Panels/GenerateControl.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QSettings>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fstream>

namespace vi::ui {
namespace {

// Every panel picture is taken at this size; the width matches the 318 of the Shown window.
const QSize panelSize{318, 760};

// A panel as the inspector's column holds it: on the surface, with the column's padding.
std::unique_ptr<QWidget> inColumn(QWidget* panel) {
    // The holder fills its background with Theme::surface, so the panel's transparent parts show
    // the inspector's colour. The layout reparents the panel to the holder, so the returned
    // pointer owns the panel, and the stretch keeps the panel at the top at its natural height.
    auto holder = std::make_unique<QWidget>();
    holder->setAutoFillBackground(true);
    QPalette palette = holder->palette();
    palette.setColor(QPalette::Window, Theme::surface.resolved());
    holder->setPalette(palette);
    auto* column = new QVBoxLayout(holder.get());
    column->setContentsMargins(18, 16, 18, 40);
    column->addWidget(panel);
    column->addStretch(1);
    return holder;
}

// The video's own cards, drawn as the export draws them, on a dark stage.
class CardsView : public QWidget {
protected:
    // Overlays draws in device pixels, so sizes are multiplied by the ratio and each picture is
    // given the same ratio back to paint at its logical size: at ratio 2, an image 1120 pixels
    // wide is drawn 560 points wide. Each card is centred across and placed 30 points under the
    // previous one, starting 20 from the top.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(24, 28, 38));
        const double ratio = devicePixelRatioF();
        const raster::Image title = Overlays::textBlock("مرحبا بالعالم 👋🏽 Hello", "عنوان فرعي — 🇯🇵 שלום", 560 * ratio, 40 * ratio,
                                                        raster::Color::gray(1));
        const raster::Image end = Overlays::endCard("شكرا للمشاهدة 🎬", "👩‍💻 olvenhart.app", 0.5 * ratio);
        double y = 20;
        for (const raster::Image* image : {&title, &end}) {
            // copy() gives the QImage its own pixels, so it no longer depends on the raster::Image
            // it was viewed from.
            QImage picture = raster::qimageView(*image).copy();
            picture.setDevicePixelRatio(ratio);
            const double w = image->width() / ratio;
            painter.drawImage(QPointF((width() - w) / 2, y), picture);
            y += image->height() / ratio + 30;
        }
    }
};

// Five fixtures cover the panels' states: a fresh project, typed texts with a right-to-left title
// and an over-long subtitle, empty manual speed blocks, boxed captions, and a camera recording.
TEST(ContentPanelsGallery, PanelsAndCardsPassTheStructureCheck) {
    vi::test::EditorFixture fresh;
    Project typed;
    typed.showTitle = true;
    typed.title = "مرحبا بالعالم — Shipped 🎉";
    typed.subtitle = "A line under it, long enough to run past the field's edge and be cut";
    typed.showClock = true;
    typed.showEnd = true;
    vi::test::EditorFixture withTexts(typed);

    Project manual;
    manual.speedBlocks = std::vector<SpeedBlock>{};
    manual.followAction = false;
    vi::test::EditorFixture manualBlocks(manual, 7200);

    Project spoken;
    spoken.captions = std::vector<CaptionWord>{{"open", 1.0, 1.3}, {"the", 1.3, 1.4}, {"window", 1.4, 1.9}};
    spoken.showCaptions = true;
    spoken.captionStyle = "boxed";
    vi::test::EditorFixture withCaptions(spoken);

    vi::test::EditorFixture camera(Project{}, 60, vi::test::steadyActivity(60), InputLog({}, {}, true, false, 0.0));
    // Puts a file named camera.mp4, holding only text, in the camera fixture's folder before
    // planning.
    std::ofstream(camera.folder / "camera.mp4") << "camera";
    // Every fixture is planned before any panel is built.
    for (auto* f : {&fresh, &withTexts, &manualBlocks, &withCaptions, &camera}) f->planned();
    vi::test::TempDir unusableFolder;
    auto unusable = test::withUnusableCamera(unusableFolder.path());
    ASSERT_TRUE(unusable);

    vi::test::TempDir settingsFolder;
    // One settings file in its own folder, shared by every captions panel built below.
    QSettings settings(QString::fromStdString((settingsFolder / "settings.ini").string()), QSettings::IniFormat);

    // Builds a captions panel on a fixture's model and lets `state` put it into a chosen state
    // before it joins the column, then wraps it.
    const auto captionsIn = [&](vi::test::EditorFixture& f, std::function<void(CaptionsPanel&)> state = {}) {
        auto* panel = new CaptionsPanel(f.model, settings);
        if (state) state(*panel);
        return inColumn(panel);
    };
    vi::test::renderSnapshotCases(
        QStringLiteral("content-panels"),
        {
            {QStringLiteral("text-new"), panelSize, [&] { return inColumn(new TextPanel(fresh.model)); }},
            {QStringLiteral("text-typed"), panelSize, [&] { return inColumn(new TextPanel(withTexts.model)); }},
            {QStringLiteral("camera-none"), panelSize, [&] { return inColumn(new CameraPanel(fresh.model)); }},
            {QStringLiteral("camera"), panelSize, [&] { return inColumn(new CameraPanel(camera.model)); }},
            {QStringLiteral("camera-unusable"), panelSize, [&] { return inColumn(new CameraPanel(unusable)); }},
            {QStringLiteral("auto"), panelSize, [&] { return inColumn(new AutoPanel(fresh.model)); }},
            {QStringLiteral("auto-manual"), panelSize, [&] { return inColumn(new AutoPanel(manualBlocks.model)); }},
            {QStringLiteral("captions-none"), panelSize, [&] { return captionsIn(fresh); }},
            {QStringLiteral("captions"), panelSize, [&] { return captionsIn(withCaptions); }},
            {QStringLiteral("captions-listening"), panelSize,
             [&] {
                 // Progress 0.42 reads as 'Listening… 42%', the cut percentage the captions tests
                 // check.
                 return captionsIn(fresh, [](CaptionsPanel& p) { p.generate()->setState(CaptionState{CaptionState::Working{0.42}}, false); });
             }},
            {QStringLiteral("captions-failed"), panelSize,
             [&] {
                 return captionsIn(withCaptions, [](CaptionsPanel& p) {
                     // Set on the fixture with captions, so the red failure shows alongside the
                     // existing captions' controls.
                     p.generate()->setState(CaptionState{CaptionState::Failed{EditorModel::kNoSpeechFound}}, true);
                 });
             }},
            {QStringLiteral("cards"), {640, 420}, [] { return std::make_unique<CardsView>(); }},
        });
    // Released after the snapshots and while its folder still exists; unusableFolder was declared
    // earlier and is destroyed later.
    vi::test::release(std::move(unusable));
}

} // namespace
} // namespace vi::ui
