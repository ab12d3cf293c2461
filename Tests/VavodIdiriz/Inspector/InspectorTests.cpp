// The inspector shell on a real editor model: section names, the rail's taps and lit button,
// and which panel the column shows for each selection.
#include "RecordCore/Editor/EditorModel.h"
#include "Support/FilmMode.h"
#include "Support/Editor/EditorFixture.h"
#include "Support/Ui/SnapshotCases.h"
#include "Support/Ui/TestWallpapers.h"
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/Inspector/FilmScroll.h"
#include "VavodIdiriz/Inspector/Inspector.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/Panels/SpeedPanel.h"
#include "VavodIdiriz/Inspector/Panels/Swatch.h"
#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"
#include "VavodIdiriz/Inspector/WallpaperStore.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace vi::ui {
namespace {

using Section = Inspector::Section;

TEST(InspectorSection, NamesParseExactlyAndUnknownNamesMeanBackground) {
    struct Case {
        QString stored;
        std::optional<Section> parsed;
    };
    const std::vector<Case> cases{
        {"Background", Section::background},
        {"Frame", Section::frame},
        {"Cursor", Section::cursor},
        {"Camera", Section::camera},
        {"Captions", Section::captions},
        {"Smart edits", Section::automatic},
        {"Text and cards", Section::text},
        {"Settings", Section::settings},
        {"smart edits", std::nullopt},
        {"Smart edits ", std::nullopt},
        {" Frame", std::nullopt},
        {"", std::nullopt},
        {"auto", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseSection(c.stored), c.parsed) << c.stored.toStdString();
        EXPECT_EQ(sectionOrBackground(c.stored), c.parsed.value_or(Section::background)) << c.stored.toStdString();
    }
    for (Section section : allInspectorSections) {
        EXPECT_EQ(parseSection(sectionName(section)), section) << "every name reads back";
    }
}

const Uuid speedId = Uuid::random();
const Uuid zoomId = Uuid::random();

Project withBlocks() {
    Project project;
    project.speedBlocks = std::vector<SpeedBlock>{SpeedBlock(speedId, 10, 20, 8, SpeedSegment::Reason::manual)};
    project.zoomBlocks = std::vector<ZoomBlock>{ZoomBlock(zoomId, 30, 35, 0.5, 0.5, 2)};
    return project;
}

// The inspector in a window, its section held here as the editor window holds it.
struct Shown {
    test::EditorFixture fixture{withBlocks()};
    Section stored = Section::frame;
    std::vector<Section> written;
    QWidget window;
    Inspector* inspector;

    Shown() {
        test::useThumbnailsOnlyWallpapers();
        inspector = new Inspector(
            fixture.model, [this] { return stored; },
            [this](Section section) {
                stored = section;
                written.push_back(section);
            },
            &window);
        window.resize(Inspector::preferredWidth, 760);
        inspector->resize(window.size());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    EditorModel& model() { return *fixture.model; }
    // The window at `height`, laid out; the column that holds the section's panel.
    FilmScroll* heightened(int height) {
        window.resize(Inspector::preferredWidth, height);
        inspector->resize(window.size());
        QApplication::processEvents();
        QApplication::processEvents();
        return dynamic_cast<FilmScroll*>(inspector->shownPanel());
    }
    void tap(Section section) {
        RailButton* button = inspector->railButton(section);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    std::vector<Section> lit() const {
        std::vector<Section> on;
        for (Section section : allInspectorSections) {
            if (inspector->railButton(section)->isOn()) {
                on.push_back(section);
            }
        }
        return on;
    }
};

TEST(Inspector, TappingASectionStoresItAndBuildsItsPanelAfresh) {
    Shown shown;
    EXPECT_EQ(shown.lit(), std::vector<Section>{Section::frame});
    QPointer<QWidget> framePanel = shown.inspector->sectionPanel();
    ASSERT_NE(framePanel, nullptr);
    EXPECT_NE(dynamic_cast<FilmScroll*>(shown.inspector->shownPanel()), nullptr) << "section panels scroll";

    shown.tap(Section::background);
    EXPECT_EQ(shown.written, std::vector<Section>{Section::background});
    EXPECT_EQ(shown.lit(), std::vector<Section>{Section::background});
    EXPECT_NE(dynamic_cast<BackgroundPanel*>(shown.inspector->sectionPanel()), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(framePanel.isNull()) << "the old panel goes";

    // The settings button sits alone at the bottom of the rail.
    const QRect settings = shown.inspector->railButton(Section::settings)->geometry();
    EXPECT_EQ(shown.inspector->height() - settings.bottom() - 1, Inspector::railPadding);
}

TEST(Inspector, RetappingTheShownSectionClearsTheSelectionButKeepsItsPanel) {
    Shown shown;
    QWidget* panel = shown.inspector->sectionPanel();
    shown.model().setSelection(EditorModel::Selection::range({2, 4}));
    EXPECT_EQ(shown.lit(), std::vector<Section>{Section::frame}) << "a range keeps the section lit";
    EXPECT_EQ(shown.inspector->sectionPanel(), panel);
    shown.tap(Section::frame);
    EXPECT_EQ(shown.model().selection(), EditorModel::Selection::none());
    EXPECT_EQ(shown.inspector->sectionPanel(), panel) << "the same section keeps its panel";
    EXPECT_FALSE(shown.model().canUndo()) << "a tap changes nothing in the project";
}

TEST(Inspector, ASelectedBlockShowsItsPanelUntilARailTap) {
    Shown shown;
    shown.model().setSelection(EditorModel::Selection::speed(speedId));
    EXPECT_NE(dynamic_cast<SpeedPanel*>(shown.inspector->shownPanel()), nullptr);
    EXPECT_EQ(shown.inspector->sectionPanel(), nullptr);
    EXPECT_TRUE(shown.lit().empty());

    shown.model().setSelection(EditorModel::Selection::zoom(zoomId));
    EXPECT_NE(dynamic_cast<ZoomPanel*>(shown.inspector->shownPanel()), nullptr);
    EXPECT_TRUE(shown.lit().empty());

    shown.tap(Section::frame);
    EXPECT_EQ(shown.model().selection(), EditorModel::Selection::none());
    EXPECT_EQ(shown.lit(), std::vector<Section>{Section::frame});
    EXPECT_NE(shown.inspector->sectionPanel(), nullptr);
}

// The new panel fades in from a little lower, but takes clicks and writes from the start.
TEST(Inspector, ANewPanelArrivesWithoutHoldingBackItsControls) {
    Shown shown;
    shown.tap(Section::background);
    QWidget* arriving = shown.inspector->shownPanel();
    EXPECT_NE(arriving->graphicsEffect(), nullptr) << "fading in";
    auto* panel = dynamic_cast<BackgroundPanel*>(shown.inspector->sectionPanel());
    ASSERT_NE(panel, nullptr);
    QTest::keyClick(panel->blurSlider(), Qt::Key_End);
    EXPECT_EQ(shown.model().project().backgroundBlur, BackgroundPanel::blurLimit);
    EXPECT_TRUE(QTest::qWaitFor([&] { return arriving->graphicsEffect() == nullptr; }, 5000));
    // The closed margin reaches the panel's geometry at the column's next layout pass, which a
    // loaded machine may leave for after the animation's end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return arriving->geometry().top() == 0; }, 5000))
        << "not in place once arrived: its top is at " << arriving->geometry().top();
}

// A panel shorter than the column shows no scroll bar and does not scroll, and one taller does:
// a wrapped note once asked for the height it has at its narrowest as its least, so a panel that
// fitted scrolled into empty space.
TEST(Inspector, APanelScrollsOnlyWhenItDoesNotFit) {
    Shown shown;
    const auto scrollRange = [&](int height) {
        FilmScroll* scroll = shown.heightened(height);
        EXPECT_NE(scroll, nullptr);
        return scroll ? scroll->scrollArea()->verticalScrollBar()->maximum() : -1;
    };
    const int needed = shown.inspector->sectionPanel()->heightForWidth(shown.inspector->sectionPanel()->width());
    ASSERT_GT(needed, 0);
    // Room for the panel and its margins, with a few pixels to spare.
    const int fits = needed + Inspector::panelTop + Inspector::panelBottom + 4;
    EXPECT_EQ(scrollRange(fits), 0) << "the Frame panel needs " << needed << " px";
    EXPECT_GT(scrollRange(needed / 2), 0);
    EXPECT_EQ(scrollRange(fits), 0) << "after a smaller size";
}

// A block the model no longer finds counts as no selection: the section shows, lit.
TEST(Inspector, AStaleBlockShowsTheSection) {
    Shown shown;
    shown.model().setSelection(EditorModel::Selection::speed(Uuid::random()));
    EXPECT_EQ(shown.lit(), std::vector<Section>{Section::frame});
    EXPECT_NE(shown.inspector->sectionPanel(), nullptr);

    shown.model().setSelection(EditorModel::Selection::zoom(zoomId));
    ASSERT_NE(dynamic_cast<ZoomPanel*>(shown.inspector->shownPanel()), nullptr);
    shown.model().update(std::nullopt, [](Project& project) { project.zoomBlocks = std::vector<ZoomBlock>{}; });
    EXPECT_EQ(shown.lit(), std::vector<Section>{Section::frame}) << "its block went while shown";
    EXPECT_NE(shown.inspector->sectionPanel(), nullptr);
}

// Tab walks from the rail through the panel's controls in the order they are seen, each with
// its focus ring, and Space picks what has focus.
TEST(Inspector, TabWalksTheRailThenThePanelInVisualOrder) {
    Shown shown;
    shown.stored = Section::background;
    shown.inspector->refresh();
    shown.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown.window));
    RailButton* first = shown.inspector->railButton(Section::background);
    first->setFocus(Qt::TabFocusReason);
    std::vector<QWidget*> walked{first};
    for (int i = 0; i < 60; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == nullptr || now == first) {
            break;
        }
        walked.push_back(now);
    }
    std::vector<QWidget*> rail(walked.begin(), walked.begin() + 8);
    for (std::size_t i = 0; i < allInspectorSections.size(); ++i) {
        EXPECT_EQ(rail[i], shown.inspector->railButton(allInspectorSections[i])) << i;
    }
    auto* panel = dynamic_cast<BackgroundPanel*>(shown.inspector->sectionPanel());
    ASSERT_NE(panel, nullptr);
    // Reset, the four kinds, 18 wallpapers, the blur slider.
    std::string names;
    for (QWidget* w : walked) {
        names += std::string(w->metaObject()->className()) + "/" + w->accessibleName().toStdString() + " ";
    }
    ASSERT_EQ(walked.size(), 8u + 1 + 1 + 18 + 1) << names;
    for (std::size_t i = 9; i < walked.size(); ++i) {
        const QPoint a = walked[i - 1]->mapTo(shown.inspector, QPoint());
        const QPoint b = walked[i]->mapTo(shown.inspector, QPoint());
        EXPECT_TRUE(b.y() > a.y() || (b.y() == a.y() && b.x() > a.x())) << "step " << i;
    }
    EXPECT_EQ(walked.back(), static_cast<QWidget*>(panel->blurSlider()));
    auto* ringed = dynamic_cast<PaintedControl*>(walked[12]);
    ASSERT_NE(ringed, nullptr);
    ringed->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(ringed->showsFocusRing());
    QTest::keyClick(ringed, Qt::Key_Space);
    EXPECT_TRUE(static_cast<Swatch*>(ringed)->isOn()) << "Space picks the tile";
    EXPECT_NE(shown.model().project().wallpaperPreset, std::optional<std::string>("orbit"));
}

// The whole inspector, for a person to check the rail's icons, its lit button and the column.
// In the film a panel is pictured whole: at the height it needs for its width, from the top,
// even where the window is shorter (the window's edge cuts it there), never squeezed to fit, which
// cut the Background panel's last row of wallpapers.
TEST(Inspector, InTheFilmAPanelKeepsItsFullHeightFromTheTop) {
    const test::FilmMode film;
    ASSERT_TRUE(test::everyThumbnailLoaded());
    Shown shown;
    shown.tap(Section::background);
    constexpr int shortWindow = 500;
    FilmScroll* column = shown.heightened(shortWindow);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->scrollArea(), nullptr) << "no scroll view in the film";
    QWidget* panel = shown.inspector->sectionPanel();
    ASSERT_NE(dynamic_cast<BackgroundPanel*>(panel), nullptr);
    const int forWidth = panel->heightForWidth(panel->width());
    const int needed = forWidth >= 0 ? forWidth : panel->sizeHint().height();
    ASSERT_GT(needed, shortWindow) << "a panel taller than the window";
    EXPECT_EQ(panel->height(), needed);
    EXPECT_EQ(panel->mapTo(column, QPoint(0, 0)).y(), Inspector::panelTop);
}

TEST(Inspector, Pictures) {
    ASSERT_TRUE(test::everyThumbnailLoaded());
    auto fixture = std::make_shared<test::EditorFixture>();
    const auto inspector = [fixture](Section section) {
        return [fixture, section]() -> std::unique_ptr<QWidget> {
            return std::make_unique<Inspector>(fixture->model, [section] { return section; }, [](Section) {});
        };
    };
    test::renderSnapshotCases(QStringLiteral("Inspector"),
                              {
                                  {QStringLiteral("inspector-background"), {Inspector::preferredWidth, 760},
                                   inspector(Section::background)},
                                  {QStringLiteral("inspector-settings"), {Inspector::preferredWidth, 560},
                                   inspector(Section::settings)},
                              });
}

} // namespace
} // namespace vi::ui
