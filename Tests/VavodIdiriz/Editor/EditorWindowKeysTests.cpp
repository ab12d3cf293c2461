// The editor's shortcuts in the whole editor window, a real top-level window of the X server,
// with presses and clicks sent through XTest: wherever a click lands (a bar's button, a chip of
// the action bar, the zoom panel, an inspector control) Space plays, the arrows step and Ctrl+Z
// undoes, and the click takes no focus; only a text field keeps its keys, until a click elsewhere
// or Escape leaves it; a window that is gone takes none.
#include "LoadedEditor.h"
#include "KeyProbe.h"
#include "RecordCore/Edits/Edits.h"
#include "Support/FakeInput.h"
#include "Support/GuiEvents.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/Field.h"
#include "VavodIdiriz/DesignSystem/LinkButton.h"
#include "VavodIdiriz/DesignSystem/PanelHeader.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SliderRow.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Editor/AddMenu.h"
#include "VavodIdiriz/Editor/CropButton.h"
#include "VavodIdiriz/Editor/EditorStage.h"
#include "VavodIdiriz/Editor/EditorTitleBar.h"
#include "VavodIdiriz/Editor/EditorView.h"
#include "VavodIdiriz/Editor/ExportControl.h"
#include "VavodIdiriz/Editor/FormatBar.h"
#include "VavodIdiriz/Editor/FormatPill.h"
#include "VavodIdiriz/Editor/FormatPillGroup.h"
#include "VavodIdiriz/Editor/MiniSlider.h"
#include "VavodIdiriz/Editor/PlayButton.h"
#include "VavodIdiriz/Editor/PlayerArea.h"
#include "VavodIdiriz/Editor/PresetsMenu.h"
#include "VavodIdiriz/Editor/SectionBinding.h"
#include "VavodIdiriz/Editor/TransportBar.h"
#include "VavodIdiriz/Inspector/Inspector.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/AimView.h"
#include "VavodIdiriz/Inspector/Panels/BackgroundPanel.h"
#include "VavodIdiriz/Inspector/Panels/CursorPanel.h"
#include "VavodIdiriz/Inspector/Panels/FramePanel.h"
#include "VavodIdiriz/Inspector/Panels/SpeedPanel.h"
#include "VavodIdiriz/Inspector/Panels/TextPanel.h"
#include "VavodIdiriz/Inspector/Panels/ZoomPanel.h"
#include "VavodIdiriz/Timeline/ActionBar.h"
#include "VavodIdiriz/Timeline/ActionChip.h"
#include "VavodIdiriz/Timeline/LaneStack.h"
#include "VavodIdiriz/Timeline/TimelineEditor.h"
#include "VavodIdiriz/Timeline/TimelineGeometry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

namespace vi::ui {
namespace {

using namespace std::chrono_literals;

using namespace test; // the keysyms and the probe
constexpr auto patience = 10s;
// The player plays this slowly, so the recording lasts far longer than the patience: a player
// that stopped within it was paused by the key, not stopped at its end by itself.
constexpr double slowPlay = 0.05;

// Counts the mouse releases the application receives, so a test knows a click has been handled.
struct ReleaseCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++count;
        return false;
    }
};

struct ShownWindow {
    test::LoadedEditor loaded;
    test::FakeInput input;
    QWidget window;
    QPointer<EditorView> view = new EditorView(loaded.model, loaded.settings);

    ShownWindow() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(1280, 800);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        loaded.model->player().setRate(slowPlay);
        input.focus(static_cast<xcb_window_t>(window.winId()));
        EXPECT_TRUE(test::spinUntil([&] { return QApplication::activeWindow() == &window; }, patience));
    }
    ~ShownWindow() {
        if (loaded.model->playing()) loaded.model->togglePlay();
    }
    EditorModel& model() { return *loaded.model; }
    void press(std::uint32_t keysym) { input.key(input.keycodeOf(keysym)); }
    void pressWith(std::uint32_t modifier, std::uint32_t keysym) {
        const std::uint8_t held = input.keycodeOf(modifier);
        input.press(held);
        press(keysym);
        input.release(held);
    }
    // Clicks and waits until the application has handled the release.
    void clickOn(QWidget* widget, QPoint at) {
        ReleaseCounter releases;
        qApp->installEventFilter(&releases);
        const QPoint global = widget->mapToGlobal(at);
        input.moveTo(global.x(), global.y());
        input.click(1);
        EXPECT_TRUE(test::spinUntil([&] { return releases.count > 0; }, patience)) << "the click never came";
        qApp->removeEventFilter(&releases);
    }
    PlayerArea* player() { return view->stage()->playerArea(); }
    Inspector* inspector() { return dynamic_cast<Inspector*>(view->inspector()); }
    TimelineEditor* timeline() { return dynamic_cast<TimelineEditor*>(view->timeline()); }
    TransportBar* transport() { return dynamic_cast<TransportBar*>(view->transport()); }
    EditorTitleBar* titleBar() { return view->titleBar(); }
    timeline::ActionBar* actionBar() { return timeline()->actionBar(); }
    ZoomPanel* zoomPanel() { return dynamic_cast<ZoomPanel*>(inspector()->shownPanel()); }
    template <typename Panel>
    Panel* sectionPanel(Inspector::Section section) {
        if (model().selection() != EditorSelection::none()) model().setSelection(EditorSelection::none());
        view->sections().setSection(sectionName(section));
        EXPECT_TRUE(test::spinUntil([&] { return dynamic_cast<Panel*>(inspector()->sectionPanel()) != nullptr; }, patience));
        return dynamic_cast<Panel*>(inspector()->sectionPanel());
    }
};

bool takesText(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           (qobject_cast<const QComboBox*>(widget) && static_cast<const QComboBox*>(widget)->isEditable());
}

// Brings a control that lies in a scrolled column into view, as a user scrolls to it.
void scrollTo(QWidget* widget) {
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) {
            area->ensureWidgetVisible(widget);
            QCoreApplication::processEvents();
            return;
        }
    }
}

// A place to click and what must show before it can be clicked.
struct ClickTarget {
    std::string name;
    std::function<QWidget*(ShownWindow&)> widget; // prepares what it needs, then names the widget
    // Where in the widget; its centre when none.
    std::function<QPoint(QWidget*)> at = {};
    // A menu or the export popover opens: its own window, closed with Escape before the keys.
    bool opens = false;
    // The player is where the keyboard lives in the editor: a click there may take it.
    bool mayTakeFocus = false;
};

QWidget* withRange(ShownWindow& w, QWidget* (*part)(timeline::ActionBar&)) {
    w.model().setSelection(EditorSelection::range(TimeRange(1.8, 2.4)));
    EXPECT_TRUE(test::spinUntil([&] { return w.actionBar()->isVisible(); }, patience));
    return part(*w.actionBar());
}

// A zoom block of its own, selected, so the inspector shows its panel.
ZoomPanel* withZoomBlock(ShownWindow& w) {
    if (!std::holds_alternative<EditorSelection::Zoom>(w.model().selection().value)) w.model().addZoom(TimeRange(0.3, 1.3));
    EXPECT_TRUE(test::spinUntil([&] { return w.zoomPanel() != nullptr; }, patience));
    return w.zoomPanel();
}

std::vector<ClickTarget> clickTargets() {
    std::vector<ClickTarget> targets{
        {"the player", [](ShownWindow& w) -> QWidget* { return w.player(); },
         [](QWidget* player) { return QPoint(PlayerArea::sideMargin / 2, player->height() / 2); }, false, true},
        {"All recordings", [](ShownWindow& w) -> QWidget* { return w.titleBar()->allRecordingsButton(); }},
        {"Record something new", [](ShownWindow& w) -> QWidget* { return w.titleBar()->recordNewButton(); }},
        {"Undo", [](ShownWindow& w) -> QWidget* { return w.titleBar()->undoButton(); }},
        {"Redo", [](ShownWindow& w) -> QWidget* { return w.titleBar()->redoButton(); }},
        {"Presets", [](ShownWindow& w) -> QWidget* { return w.titleBar()->presets(); }, {}, true},
        {"Export", [](ShownWindow& w) -> QWidget* { return w.titleBar()->exportControl()->exportButton(); }, {}, true},
        {"Crop", [](ShownWindow& w) -> QWidget* { return w.view->stage()->formatBar()->cropButton(); }},
        {"Add", [](ShownWindow& w) -> QWidget* { return w.transport()->addMenu(); }, {}, true},
        {"Split", [](ShownWindow& w) -> QWidget* { return w.transport()->splitButton(); }},
        {"Back one frame", [](ShownWindow& w) -> QWidget* { return w.transport()->frameBackButton(); }},
        {"Forward one frame", [](ShownWindow& w) -> QWidget* { return w.transport()->frameForwardButton(); }},
        {"To the start", [](ShownWindow& w) -> QWidget* { return w.transport()->toStartButton(); }},
        {"Play", [](ShownWindow& w) -> QWidget* { return w.transport()->playButton(); }},
        {"To the end", [](ShownWindow& w) -> QWidget* { return w.transport()->toEndButton(); }},
        {"Volume", [](ShownWindow& w) -> QWidget* { return w.transport()->volumeSlider(); }},
        {"Zoom in", [](ShownWindow& w) -> QWidget* { return w.transport()->zoomInButton(); }},
        {"Zoom out", [](ShownWindow& w) -> QWidget* { return w.transport()->zoomOutButton(); }},
        {"Delete chip", [](ShownWindow& w) { return withRange(w, [](timeline::ActionBar& b) -> QWidget* { return b.deleteChip(); }); }},
        {"Faster chip", [](ShownWindow& w) { return withRange(w, [](timeline::ActionBar& b) -> QWidget* { return b.fasterChip(); }); },
         {}, true},
        {"Real time chip", [](ShownWindow& w) { return withRange(w, [](timeline::ActionBar& b) -> QWidget* { return b.realTimeChip(); }); }},
        {"the action bar's close", [](ShownWindow& w) { return withRange(w, [](timeline::ActionBar& b) -> QWidget* { return b.closeButton(); }); }},
        {"Zoom chip", [](ShownWindow& w) { return withRange(w, [](timeline::ActionBar& b) -> QWidget* { return b.zoomChip(); }); }},
        {"the zoom panel's aim view", [](ShownWindow& w) -> QWidget* { return withZoomBlock(w)->aimView(); }},
        {"the zoom panel's slider", [](ShownWindow& w) -> QWidget* { return withZoomBlock(w)->zoomSlider(); }},
        {"the zoom panel's ground", [](ShownWindow& w) -> QWidget* { return withZoomBlock(w); },
         [](QWidget* panel) { return QPoint(panel->width() / 2, panel->height() - 24); }},
        {"the zoom panel's close", [](ShownWindow& w) -> QWidget* { return withZoomBlock(w)->header()->closeButton(); }},
        {"a rail button", [](ShownWindow& w) -> QWidget* { return w.inspector()->railButton(Inspector::Section::cursor); }},
        {"an inspector slider",
         [](ShownWindow& w) -> QWidget* { return w.sectionPanel<CursorPanel>(Inspector::Section::cursor)->sizeSlider(); }},
        {"an inspector switch",
         [](ShownWindow& w) -> QWidget* { return w.sectionPanel<CursorPanel>(Inspector::Section::cursor)->smoothRow(); }},
        {"a segmented control",
         [](ShownWindow& w) -> QWidget* { return w.sectionPanel<BackgroundPanel>(Inspector::Section::background)->kinds(); },
         [](QWidget* kinds) { return QPoint(kinds->width() * 5 / 8, kinds->height() / 2); }},
    };
    // First, so Undo has something to undo.
    for (OutputFormat format : {OutputFormat::x, OutputFormat::shorts, OutputFormat::square, OutputFormat::youtube}) {
        const std::string name = "the format pill " + std::string(format.label());
        targets.insert(targets.begin() + 1, {name, [format](ShownWindow& w) -> QWidget* {
                                                 return w.view->stage()->formatBar()->pills()->pill(format);
                                             }});
    }
    return targets;
}

// Space plays and pauses, Right steps a frame, Shift+Right a second, Ctrl+Z undoes; nothing
// else changes: not the export choice, not a block. False at the first that fails.
bool editorKeysWork(ShownWindow& w, const std::vector<OutputFormat>& formats) {
    EditorModel& m = w.model();
    if (m.playing()) m.togglePlay(); // the Play button's own click
    test::waitForPlan(m);
    const Project project = m.project();
    const auto zooms = m.zoomBlocks();
    const auto speeds = m.speedBlocks();
    m.seek(m.plan().outputTime(0.1));

    w.press(keySpace);
    if (!test::spinUntil([&] { return m.playing(); }, patience)) return ADD_FAILURE() << "Space did not play", false;
    w.press(keySpace);
    if (!test::spinUntil([&] { return !m.playing(); }, patience)) return ADD_FAILURE() << "Space did not pause", false;

    const double frame = 1 / m.info().fps;
    const auto stepsTo = [&](double forward) {
        const double from = m.plan().sourceTime(m.time());
        return m.plan().outputTime(std::min(from + forward, m.info().duration));
    };
    m.seek(m.plan().outputTime(0.1));
    const double oneFrameOn = stepsTo(frame);
    w.press(keyRight);
    if (!test::spinUntil([&] { return std::abs(m.time() - oneFrameOn) < 1e-9; }, patience))
        return ADD_FAILURE() << "Right did not step a frame: " << m.time() << " for " << oneFrameOn, false;
    const double oneSecondOn = stepsTo(1);
    w.pressWith(keyShift, keyRight);
    if (!test::spinUntil([&] { return std::abs(m.time() - oneSecondOn) < 1e-9; }, patience))
        return ADD_FAILURE() << "Shift+Right did not step a second: " << m.time() << " for " << oneSecondOn, false;

    m.update(std::nullopt, [](Project& p) { p.showClock = !p.showClock; });
    w.pressWith(keyControl, keyZ);
    if (!test::spinUntil([&] { return m.project() == project; }, patience)) return ADD_FAILURE() << "Ctrl+Z did not undo", false;
    test::waitForPlan(m);
    EXPECT_EQ(m.exportFormats(), formats) << "the export choice changed";
    EXPECT_EQ(m.zoomBlocks(), zooms) << "a zoom block changed";
    EXPECT_EQ(m.speedBlocks(), speeds) << "a speed block changed";
    return true;
}

// The table that would have caught every key going astray: one editor window, every kind of
// control a user clicks, and the editor's keys through the X server after each.
TEST(EditorWindowKeys, AfterAClickAnywhereButATextFieldTheKeysPlayStepAndUndo) {
    ShownWindow w;
    const auto formats = w.model().exportFormats();
    {
        SCOPED_TRACE("the editor as it opens");
        EXPECT_EQ(QApplication::focusWidget(), w.player()) << "the keyboard starts at the player";
        ASSERT_TRUE(editorKeysWork(w, formats));
    }
    for (const ClickTarget& target : clickTargets()) {
        SCOPED_TRACE(target.name);
        QWidget* widget = target.widget(w);
        ASSERT_NE(widget, nullptr);
        scrollTo(widget);
        // A disabled button (Undo with nothing to undo) is clicked all the same, as users do.
        ASSERT_TRUE(test::spinUntil([&] { return widget->isVisible(); }, patience)) << "nothing to click";
        QWidget* focus = QApplication::focusWidget();
        w.clickOn(widget, target.at ? target.at(widget) : widget->rect().center());
        if (target.opens) {
            EXPECT_TRUE(test::spinUntil([] { return QApplication::activePopupWidget() != nullptr; }, patience))
                << "nothing opened";
            w.press(keyEscape);
            ASSERT_TRUE(test::spinUntil([&] {
                return QApplication::activePopupWidget() == nullptr && QApplication::activeWindow() == &w.window;
            }, patience)) << "Escape left it open";
        }
        if (!target.mayTakeFocus) {
            EXPECT_EQ(QApplication::focusWidget(), focus) << "the click took the focus";
        }
        EXPECT_FALSE(takesText(QApplication::focusWidget())) << "the focus went into a text field";
        // The rows after a failed one would start from a window in a state nobody knows.
        ASSERT_TRUE(editorKeysWork(w, formats));
    }
}

// Shows the Text and cards panel (with the title on) and clicks into its title field; false
// when the field never took the keyboard.
bool clickIntoTheTitle(ShownWindow& w) {
    auto* text = w.sectionPanel<TextPanel>(Inspector::Section::text);
    if (text == nullptr || !test::spinUntil([&] { return text->titleField()->isVisible(); }, patience)) return false;
    Field* field = text->titleField();
    w.clickOn(field, field->rect().center());
    return test::spinUntil([&] { return takesText(QApplication::focusWidget()); }, patience);
}

TEST(EditorWindowKeys, ATextFieldKeepsSpaceAndTheArrowsWhileEscapeStillClearsTheSelection) {
    ShownWindow w;
    EditorModel& m = w.model();
    Edits::showTitle(m, true);
    ASSERT_TRUE(clickIntoTheTitle(w));
    const double time = m.time();
    w.press(keyA);
    w.press(keySpace);
    w.press(keyA);
    ASSERT_TRUE(test::spinUntil([&] { return m.project().title == "a a"; }, patience)) << m.project().title;
    w.press(keyLeft);
    w.press(keyS);
    ASSERT_TRUE(test::spinUntil([&] { return m.project().title == "a sa"; }, patience)) << m.project().title;
    EXPECT_FALSE(m.playing());
    EXPECT_EQ(m.time(), time);
    EXPECT_TRUE(m.project().splits.empty());

    m.setSelection(EditorSelection::range(TimeRange(0.5, 1.0)));
    w.press(keyEscape);
    EXPECT_TRUE(test::spinUntil([&] { return m.selection() == EditorSelection::none(); }, patience));
}

// The user leaves a text field by a click on any part of the editor that takes no text, or with
// Escape: the keyboard goes back to the player, as at opening, so Space plays and I marks, and
// what was typed stays as typed.
TEST(EditorWindowKeys, AClickOutsideATextFieldOrEscapeGivesTheKeysBackToTheEditor) {
    ShownWindow w;
    EditorModel& m = w.model();
    Edits::showTitle(m, true);
    timeline::LaneStack* lanes = w.timeline()->laneStack();
    const auto laneClick = [&](double y) {
        return [&w, lanes, y] { w.clickOn(lanes, lanes->at(lanes->width() / 3.0, y)); };
    };
    struct Place {
        const char* name;
        std::function<void()> leave;
    };
    const Place places[] = {
        {"the player", [&] { w.clickOn(w.player(), w.player()->rect().center()); }},
        {"the ruler", laneClick(timeline::ruler / 2)},
        {"the clip lane", laneClick(timeline::clipTop + timeline::strip / 2)},
        {"the title bar", [&] { w.clickOn(w.titleBar(), w.titleBar()->rect().center()); }},
        {"the inspector's ground",
         [&] { w.clickOn(w.inspector(), QPoint(w.inspector()->width() * 2 / 3, w.inspector()->height() - 24)); }},
        {"Escape", [&] { w.press(keyEscape); }},
    };
    std::string title;
    // Tab selects the subtitle's text, which the typing replaces.
    const std::string subtitle = "s";
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        if (m.playing()) m.togglePlay();
        // The mark of the round before showed the range's panel in the text panel's place.
        ASSERT_TRUE(clickIntoTheTitle(w));
        w.press(keyA);
        w.press(keyTab);
        w.press(keyS);
        title += "a";
        ASSERT_TRUE(test::spinUntil([&] { return m.project().subtitle == subtitle; }, patience)) << m.project().subtitle;
        place.leave();
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == w.player(); }, patience))
            << "the focus stayed in the field";
        const bool playing = m.playing(); // a click on the player plays
        w.press(keySpace);
        ASSERT_TRUE(test::spinUntil([&] { return m.playing() != playing; }, patience)) << "Space did not play";
        if (m.playing()) m.togglePlay();
        m.seek(m.plan().outputTime(1));
        const double at = m.plan().sourceTime(m.time());
        w.press(keyI);
        ASSERT_TRUE(test::spinUntil([&] {
            const auto* range = std::get_if<TimeRange>(&m.selection().value);
            return range != nullptr && std::abs(range->start - at) < 1e-6;
        }, patience)) << "I marked nothing at the playhead";
        EXPECT_EQ(m.project().title, title);
        EXPECT_EQ(m.project().subtitle, subtitle);
    }
}

// Reached with Tab, as a keyboard user gets there: Up and Down move the slider, Return presses a
// button, and the table's keys (the arrows Left and Right among them) stay the editor's.
TEST(EditorWindowKeys, AControlReachedWithTabLeavesTheTablesKeysToTheEditor) {
    ShownWindow w;
    EditorModel& m = w.model();
    auto* frame = w.sectionPanel<FramePanel>(Inspector::Section::frame);
    ASSERT_NE(frame, nullptr);
    const QPointer<SliderField> padding = frame->paddingSlider();
    w.inspector()->railButton(Inspector::Section::frame)->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 20 && QApplication::focusWidget() != padding; ++i) {
        QWidget* before = QApplication::focusWidget();
        w.press(keyTab);
        ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() != before; }, patience));
    }
    ASSERT_EQ(QApplication::focusWidget(), padding.data()) << "Tab from the rail never reached the slider";

    const double value = padding->value();
    w.press(keyUp);
    ASSERT_TRUE(test::spinUntil([&] { return padding->value() > value; }, patience));
    EXPECT_EQ(m.project().padding, padding->value());
    const double moved = padding->value();
    m.seek(m.plan().outputTime(1.5)); // inside the recording's one piece, where S has something to split
    const double time = m.time();
    w.press(keyRight);
    ASSERT_TRUE(test::spinUntil([&] { return m.time() > time; }, patience)) << "Right moved no playhead";
    EXPECT_EQ(padding->value(), moved) << "Right moved the slider too";
    w.press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return m.playing(); }, patience));
    w.press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return !m.playing(); }, patience));
    ASSERT_TRUE(m.project().splits.empty());
    w.press(keyS);
    ASSERT_TRUE(test::spinUntil([&] { return m.project().splits.size() == 1; }, patience));
    EXPECT_EQ(QApplication::focusWidget(), padding.data()) << "the editor's keys took the focus";

    // Return presses the button the keyboard is on.
    QWidget* reset = frame->frameGroup()->titleRow()->resetButton();
    ASSERT_NE(reset, nullptr);
    ASSERT_TRUE(reset->isEnabled());
    reset->setFocus(Qt::TabFocusReason);
    w.press(keyReturn);
    EXPECT_TRUE(test::spinUntil([&] { return m.project().padding != moved; }, patience)) << "Return pressed nothing";
}

// A Tab-focused chip that goes with its bar leaves the keyboard at the player, not in the next
// control of the Tab chain.
TEST(EditorWindowKeys, ABarThatGoesWithTheFocusLeavesItAtThePlayer) {
    ShownWindow w;
    EditorModel& m = w.model();
    Edits::showTitle(m, true);
    w.sectionPanel<TextPanel>(Inspector::Section::text);
    m.setSelection(EditorSelection::range(TimeRange(0.5, 1.0)));
    ASSERT_TRUE(test::spinUntil([&] { return w.actionBar()->isVisible(); }, patience));
    w.actionBar()->deleteChip()->setFocus(Qt::TabFocusReason);
    w.press(keyReturn);
    ASSERT_TRUE(test::spinUntil([&] { return !w.actionBar()->isVisible(); }, patience)) << "Return pressed no chip";
    EXPECT_EQ(m.project().cuts, std::vector<TimeRange>{TimeRange(0.5, 1.0)});
    EXPECT_EQ(QApplication::focusWidget(), w.player());
    w.press(keySpace);
    EXPECT_TRUE(test::spinUntil([&] { return m.playing(); }, patience));
}

// Every part of the editor a click can reach, in every state of the inspector and the timeline:
// only text fields and the player take the focus from a click.
TEST(EditorWindowKeys, NothingButTextFieldsAndThePlayerTakesTheFocusFromAClick) {
    ShownWindow w;
    EditorModel& m = w.model();
    // The visible parts the last look went through: a look that saw none of a panel's controls
    // says nothing about them.
    QList<QWidget*> lookedAt;
    const auto takers = [&] {
        QStringList found;
        lookedAt.clear();
        for (QWidget* part : w.view->findChildren<QWidget*>()) {
            if (!part->isVisible()) continue;
            lookedAt << part;
            if ((part->focusPolicy() & Qt::ClickFocus) == 0) continue;
            if (part == w.player() || takesText(part)) continue;
            found << QString::fromLatin1(part->metaObject()->className()) + QStringLiteral(" ") + part->accessibleName();
        }
        return found.join(QStringLiteral(", ")).toStdString();
    };
    for (Inspector::Section section : allInspectorSections) {
        w.view->sections().setSection(sectionName(section));
        w.inspector()->refresh();
        EXPECT_EQ(takers(), "") << sectionName(section).toStdString();
    }
    m.setSelection(EditorSelection::range(TimeRange(0.5, 1.0)));
    EXPECT_EQ(takers(), "") << "with the action bar";
    m.addZoom(TimeRange(0.5, 1.5));
    // The panel exists as soon as the zoom is selected, but a hidden panel's controls are not looked at.
    ZoomPanel* zoom = nullptr;
    ASSERT_TRUE(test::spinUntil(
        [&] {
            zoom = w.zoomPanel();
            return zoom != nullptr && zoom->isVisible() && !zoom->visibleRegion().isEmpty();
        },
        patience))
        << "the zoom panel never showed";
    EXPECT_EQ(takers(), "") << "with the zoom panel";
    QWidget* const controls[] = {zoom->removeButton(), zoom->zoomSlider(), zoom->aimView()};
    for (QWidget* control : controls) {
        EXPECT_TRUE(lookedAt.contains(control)) << control->metaObject()->className() << " of the zoom panel was not looked at";
    }
    m.setSpeed(TimeRange(2, 2.5), 4);
    m.setSelection(EditorSelection::speed(m.speedBlocks().back().id));
    ASSERT_TRUE(test::spinUntil(
        [&] {
            auto* panel = dynamic_cast<SpeedPanel*>(w.inspector()->shownPanel());
            return panel != nullptr && panel->isVisible();
        },
        patience))
        << "the speed panel never showed";
    EXPECT_EQ(takers(), "") << "with the speed panel";
}

TEST(EditorWindowKeys, OnceTheWindowIsGoneSpaceDoesNothingOfTheEditors) {
    ShownWindow w;
    auto* other = new QWidget;
    other->setFocusPolicy(Qt::StrongFocus);
    w.window.layout()->addWidget(other);
    delete w.view.data();
    other->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(test::spinUntil([&] { return QApplication::focusWidget() == other; }, patience));
    KeyProbe probe;
    other->installEventFilter(&probe);
    w.press(keySpace);
    ASSERT_TRUE(test::spinUntil([&] { return probe.seen.contains(Qt::Key_Space); }, patience))
        << "something took the press on its way";
    EXPECT_FALSE(w.loaded.model->playing());
}

} // namespace
} // namespace vi::ui
