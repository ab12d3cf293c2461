// Tab reaches every control of the content panels in the order they are seen, also after a
// panel has remade a group.
#include "ContentPanelsSupport.h"

#include "Support/Editor/EditorFixture.h"
#include "VavodIdiriz/Inspector/Panels/AutoPanel.h"
#include "VavodIdiriz/Inspector/Panels/CameraPanel.h"
#include "VavodIdiriz/Inspector/Panels/CaptionsPanel.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"

#include <QApplication>
#include <QSettings>

#include <fstream>
#include <set>

namespace vi::ui {
namespace {

// The controls Tab can reach in `panel`, visible and enabled.
std::set<QWidget*> reachable(QWidget* panel) {
    std::set<QWidget*> found;
    for (QWidget* child : panel->findChildren<QWidget*>()) {
        // A widget with a focus proxy passes its focus on, so only the proxy counts; isVisibleTo
        // judges visibility within the panel, not on screen, and every one of these tests needs
        // TabFocus.
        if (child->isVisibleTo(panel) && child->isEnabled() && (child->focusPolicy() & Qt::TabFocus) && child->focusProxy() == nullptr)
            found.insert(child);
    }
    return found;
}

// Tabs from the first control once round the panel; every control comes once, each below the
// one before or beside it to the right.
void expectVisualOrder(QWidget* panel) {
    const std::set<QWidget*> controls = reachable(panel);
    ASSERT_FALSE(controls.empty());
    // The first control is the top-left one by the (y, x) of its corner in panel coordinates: row
    // first, then column, so (x 200, y 10) comes before (x 5, y 20).
    QWidget* first = *std::min_element(controls.begin(), controls.end(), [&](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(panel, QPoint(0, 0));
        const QPoint pb = b->mapTo(panel, QPoint(0, 0));
        return std::pair(pa.y(), pa.x()) < std::pair(pb.y(), pb.x());
    });
    first->setFocus(Qt::TabFocusReason);
    // Lets the focus change settle before focusWidget is read.
    QCoreApplication::processEvents();
    std::vector<QWidget*> visited{QApplication::focusWidget()};
    // One Tab fewer than there are controls: a chain covering exactly these controls visits each
    // once.
    for (std::size_t i = 1; i < controls.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    // As a set, a control reached twice collapses, leaving another missing, so the sets differ.
    EXPECT_EQ(std::set<QWidget*>(visited.begin(), visited.end()), controls);
    for (std::size_t i = 1; i < visited.size(); ++i) {
        const QPoint before = visited[i - 1]->mapTo(panel, QPoint(0, 0));
        const QPoint now = visited[i]->mapTo(panel, QPoint(0, 0));
        // Strictly below, or on the same row and to the right; two controls at the same corner
        // fail.
        EXPECT_TRUE(now.y() > before.y() || (now.y() == before.y() && now.x() > before.x()))
            << visited[i - 1]->accessibleName().toStdString() << " then " << visited[i]->accessibleName().toStdString();
    }
}

TEST(PanelKeyboard, TabFollowsTheVisualOrderOfEveryContentPanel) {
    Project project;
    project.showTitle = true;
    project.showEnd = true;
    project.zoomBlocks = std::vector<ZoomBlock>{};
    vi::test::EditorFixture f(project, 60, vi::test::steadyActivity(60), InputLog({}, {}, true, false, 0.0));
    // A camera file beside the recording keeps the Camera panel's groups enabled, so their
    // controls count as reachable.
    std::ofstream(f.folder / "camera.mp4") << "camera";
    vi::test::TempDir settingsFolder;
    // The Captions panel reads and writes these settings, kept in a temporary folder.
    QSettings settings(QString::fromStdString((settingsFolder / "settings.ini").string()), QSettings::IniFormat);
    {
        SCOPED_TRACE("text");
        test::Shown<TextPanel> shown(f.model);
        expectVisualOrder(shown.panel);
    }
    {
        SCOPED_TRACE("camera");
        test::Shown<CameraPanel> shown(f.model);
        expectVisualOrder(shown.panel);
    }
    {
        SCOPED_TRACE("smart edits, after its group was remade");
        test::Shown<AutoPanel> shown(f.model);
        // Resetting the zoom makes the panel remake its group; the events let that happen before
        // Tab is pressed.
        f.model->resetZoom();
        QCoreApplication::processEvents();
        expectVisualOrder(shown.panel);
    }
    {
        SCOPED_TRACE("captions, after its group was remade");
        test::Shown<CaptionsPanel> shown(f.model, settings);
        // Giving the project one caption word remakes the captions group while the panel is shown.
        f.model->update(std::nullopt, [](Project& p) { p.captions = std::vector<CaptionWord>{{"hi", 1, 2}}; });
        QCoreApplication::processEvents();
        expectVisualOrder(shown.panel);
    }
}

} // namespace
} // namespace vi::ui
