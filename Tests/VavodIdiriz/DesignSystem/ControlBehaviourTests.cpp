// The controls driven with real clicks and keys (offscreen platform).
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/PanelNote.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/PositionGrid.h"
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/Switch.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Entry/SnapshotRenderer.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <type_traits>

namespace vi::ui {
namespace {

// A shown top-level window holding the widget, so clicks go through Qt's own hit testing.
class Stage {
public:
    // Resizes and shows the window, then waits until it is exposed, so that the mouse and key
    // events the tests send later reach a mapped window rather than being dropped.
    explicit Stage(QSize size = {400, 300}) {
        window_.resize(size);
        window_.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    // Widgets built with this as their parent belong to the stage's window and are deleted with it
    // when the Stage goes out of scope.
    QWidget* window() { return &window_; }
    // Clicks at a point of `widget` as the window system would deliver it.
    void clickAt(QWidget* widget, QPoint point) {
        // Sends the click to the QWindow in window coordinates, not to the widget. Qt then picks
        // the receiver by its own hit testing, so whatever lies on top at that point gets the
        // click. The RailButton test relies on this to show that a click can pass through to a
        // widget beneath.
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, widget->mapTo(&window_, point));
    }
    // The centre of the widget's own rect, in its local coordinates; clickAt maps it into the
    // window.
    void clickCentre(QWidget* widget) { clickAt(widget, widget->rect().center()); }

private:
    // A plain QWidget is enough as the top level; the tests place their controls inside it by
    // hand.
    QWidget window_;
};

// The handler counts each write and hands the value back through setOn. The second click therefore
// starts from a switch showing on and asks for false.
TEST(SwitchBehaviour, EachClickAsksOnceForTheOtherValue) {
    Stage stage;
    auto* toggle = new Switch(stage.window());
    toggle->show();
    bool value = false;
    int writes = 0;
    QObject::connect(toggle, &Switch::changed, [&](bool on) {
        ++writes;
        value = on;
        // Without this hand-back the switch would keep showing off, and the second click would ask
        // for true again.
        toggle->setOn(on);
    });
    stage.clickCentre(toggle);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(value);
    EXPECT_TRUE(toggle->isOn());
    stage.clickCentre(toggle);
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(value);
}

// No handler writes back here, so the click only asks. The spy sees one request, and the switch
// still shows the value it was given.
TEST(SwitchBehaviour, WithoutTheCallerItShowsWhatItWasGiven) {
    Stage stage;
    auto* toggle = new Switch(stage.window());
    toggle->show();
    QSignalSpy asked(toggle, &Switch::changed);
    stage.clickCentre(toggle);
    EXPECT_EQ(asked.count(), 1);
    EXPECT_FALSE(toggle->isOn());
}

// A switch's colours follow its knob, which overshoots its end a little on the way there: they
// stay between the colours of the two states (past an end a colour's alpha leaves 0...1, which
// is no colour at all, and Qt warns about it).
TEST(SwitchBehaviour, ItsColoursStayBetweenTheTwoStatesWhileTheKnobOvershoots) {
    // Samples the spring 120 times per second of animation, from rest up to and including its
    // settle time.
    constexpr double frame = 1.0 / 120;
    double furthest = 0;
    // Colours resolve per appearance, so each one is checked. The painting also runs in each, so
    // any warning Qt gives about a colour shows up for both.
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        Theme::setAppearance(appearance);
        // Twice the switch's size at a device pixel ratio of 2: the painter works in the switch's
        // logical size, as on a high-density screen.
        QImage picture(Switch::size * 2, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(2);
        for (double seconds = 0; seconds <= switchSpring.settleSeconds(); seconds += frame) {
            // Past 1 while the knob overshoots its end; this is the value the colours are mixed
            // with.
            const double knob = switchSpring.progress(seconds);
            furthest = std::max(furthest, knob);
            // With knob above 1, the mix is asked for a colour beyond blue. This is the case that
            // must still give a valid colour with alpha at most 1.
            const QColor edge = mixColors(Theme::line2.resolved(), Theme::blue.resolved(), knob);
            EXPECT_TRUE(edge.isValid()) << "at " << seconds << " s, knob " << knob;
            EXPECT_LE(edge.alphaF(), 1.0F);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            // Painting every sampled frame puts each colour the switch would use through QPainter,
            // not only through mixColors.
            Switch::paint(painter, {0, 0}, knob);
        }
    }
    // Guards the test itself: if the spring never passed 1, the overshoot case would never have
    // been exercised.
    EXPECT_GT(furthest, 1.0) << "the knob overshoots, so colours past the end were asked for";
}

TEST(SwitchRowBehaviour, AClickOnTheRowOrOnItsSwitchTogglesOnce) {
    Stage stage;
    auto* row = new SwitchRow(QStringLiteral("Click ripples"), QStringLiteral("Rings where you click."), stage.window());
    // heightForWidth(300) gives the row the height its wrapped detail needs at that width.
    row->setGeometry(10, 10, 300, row->heightForWidth(300));
    row->show();
    int writes = 0;
    QObject::connect(row, &SwitchRow::changed, [&](bool on) {
        ++writes;
        row->setOn(on);
    });
    // A point near the row's left edge at mid height, on its words and away from its switch.
    stage.clickAt(row, QPoint(20, row->height() / 2));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(row->isOn());
    // The second click goes to the switch inside the row. The row's changed signal must still fire
    // only once.
    stage.clickCentre(row->toggle());
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(row->isOn());
}

// How much a picture of a card stands out from the card's own colour: the sum over its pixels of
// the largest difference of a channel.
long inkOn(const QImage& picture, const QColor& card) {
    // Summed as a long: each pixel adds at most 255, and a whole grabbed row quickly passes that.
    long ink = 0;
    // Converted to non-premultiplied ARGB32, so pixelColor reads plain channel values; alpha is
    // not part of the sum.
    const QImage pixels = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QColor pixel = pixels.pixelColor(x, y);
            // Only the largest channel difference counts. For example, a pixel (10, 20, 30) on a
            // black card adds 30.
            ink += std::max({std::abs(pixel.red() - card.red()), std::abs(pixel.green() - card.green()),
                             std::abs(pixel.blue() - card.blue())});
        }
    }
    return ink;
}

// A disabled row asks for nothing, whether clicked on its words or its switch (disabled with it)
// or given Space, and is drawn faded on the same card, in both appearances.
TEST(SwitchRowBehaviour, ADisabledRowAsksNothingAndIsDrawnFaded) {
    // Faded words and switch leave well under this share of the ink on the card.
    constexpr double mostFadedInk = 0.75;
    // One row is reused for both appearances; its enabled state is set again at the top of each
    // pass.
    Stage stage;
    auto* row = new SwitchRow(QStringLiteral("Click ripples"), QStringLiteral("Rings where you click."), stage.window());
    row->setGeometry(10, 10, 300, row->heightForWidth(300));
    row->show();
    QSignalSpy asked(row, &SwitchRow::changed);
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        SCOPED_TRACE(appearance == Appearance::Dark ? "dark" : "light");
        Theme::setAppearance(appearance);
        row->setEnabled(true);
        // Grabs the row enabled first, as the baseline the faded drawing is measured against.
        const long enabledInk = inkOn(row->grab().toImage(), Theme::panel.resolved());
        row->setEnabled(false);
        // Disabling the row must disable its switch too. Otherwise the later click on the switch
        // could still ask.
        EXPECT_FALSE(row->toggle()->isEnabled());
        const long disabledInk = inkOn(row->grab().toImage(), Theme::panel.resolved());
        // For example, an enabled row with 100000 of ink must come in under 75000 once disabled.
        EXPECT_LT(static_cast<double>(disabledInk), mostFadedInk * static_cast<double>(enabledInk));
        EXPECT_GT(disabledInk, 0) << "still there to read";

        // Three tries at a change: the words, the switch, and Space sent straight to the row. None
        // of them may emit changed.
        stage.clickAt(row, QPoint(20, row->height() / 2));
        stage.clickCentre(row->toggle());
        QTest::keyClick(row, Qt::Key_Space);
        EXPECT_EQ(asked.count(), 0);
        EXPECT_FALSE(row->isOn());
    }
    // The appearance is global; putting it back to dark leaves later tests starting where they
    // expect.
    Theme::setAppearance(Appearance::Dark);
}

TEST(SwitchRowBehaviour, IsAtLeast44HighAndGrowsWithItsDetail) {
    SwitchRow plain(QStringLiteral("Smooth"));
    EXPECT_EQ(plain.heightForWidth(300), SwitchRow::minimumHeight);
    // A 200-character string with every five x's turned into "word ", which gives forty short
    // words that wrap.
    SwitchRow detailed(QStringLiteral("Smooth"), QString(200, u'x').replace(QStringLiteral("xxxxx"), QStringLiteral("word ")));
    EXPECT_GT(detailed.heightForWidth(300), SwitchRow::minimumHeight);
    // At 200 pixels the same detail wraps into more lines than at 300, so the row must be taller.
    EXPECT_GT(detailed.heightForWidth(200), detailed.heightForWidth(300));
}

// Three options, indexed 0 circle, 1 rounded, 2 square; the tests below use these indices and
// codes.
std::vector<SegmentedControl::Option> shapes() {
    return {{QStringLiteral("circle"), QStringLiteral("Circle")},
            {QStringLiteral("rounded"), QStringLiteral("Rounded")},
            {QStringLiteral("square"), QStringLiteral("Square")}};
}

TEST(SegmentedBehaviour, AClickPicksItsSegmentAlsoWhenItIsSelected) {
    Stage stage;
    auto* control = new SegmentedControl(shapes(), 28, stage.window());
    control->setGeometry(10, 10, 300, 34);
    control->setSelected(QStringLiteral("rounded"));
    control->show();
    QSignalSpy picked(control, &SegmentedControl::picked);
    // Segment 1 is the one already selected; clicking it must still emit picked.
    stage.clickAt(control, control->segmentRect(1).center().toPoint());
    stage.clickAt(control, control->segmentRect(2).center().toPoint());
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked[0][0].toString(), QStringLiteral("rounded"));
    EXPECT_EQ(picked[1][0].toString(), QStringLiteral("square"));
    // It shows what the caller says, not what was clicked.
    EXPECT_EQ(control->selected().toString(), QStringLiteral("rounded"));
}

TEST(SegmentedBehaviour, ASelectionMatchingNoOptionShowsNoIndicator) {
    SegmentedControl control(shapes(), 28);
    // "star" is not among the option codes, so there is no segment to put the indicator under.
    control.setSelected(QStringLiteral("star"));
    EXPECT_FALSE(control.showsIndicator());
    control.setSelected(QStringLiteral("circle"));
    EXPECT_TRUE(control.showsIndicator());
}

TEST(PanelTitleBehaviour, ShowsCapitalsAndAResetOnlyWhenGivenOne) {
    PanelTitle plain(QStringLiteral("Shape"));
    EXPECT_EQ(plain.resetButton(), nullptr);
    // Rendered offscreen at scale 1. The snapshot records the texts it drew, and the title must
    // have drawn exactly one.
    const auto picture = renderSnapshot(plain, {{300, 40}, Appearance::Dark, 1.0});
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->texts.size(), 1U);
    EXPECT_EQ(picture->texts[0].text, QStringLiteral("SHAPE"));

    Stage stage;
    int resets = 0;
    // The reset callback only counts calls; the click below must reach it exactly once.
    auto* title = new PanelTitle(QStringLiteral("Background"), [&] { ++resets; }, QStringLiteral("Reset"), stage.window());
    title->setGeometry(0, 0, 300, title->sizeHint().height());
    title->show();
    ASSERT_NE(title->resetButton(), nullptr);
    stage.clickCentre(title->resetButton());
    EXPECT_EQ(resets, 1);
}

TEST(AccentButtonLook, DisabledHasAFaintFillAndNoShadow) {
    AccentButton button(QStringLiteral("Export"), 40);
    // These are the button's own reports of its look. The next test checks that the drawn picture
    // agrees.
    EXPECT_DOUBLE_EQ(button.fillOpacity(), 1.0);
    EXPECT_TRUE(button.castsShadow());
    button.setEnabled(false);
    EXPECT_DOUBLE_EQ(button.fillOpacity(), 0.45);
    EXPECT_FALSE(button.castsShadow());
}

// `over` laid on `under` with the given opacity.
QColor composited(const QColor& over, const QColor& under, double opacity) {
    // Each channel is a linear mix, rounded. For example, over 200 and under 0 at opacity 0.45
    // gives 90.
    const auto channel = [opacity](int a, int b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(channel(over.red(), under.red()), channel(over.green(), under.green()), channel(over.blue(), under.blue()));
}

bool near(const QColor& a, const QColor& b) {
    // Antialiasing and premultiplied storage may move a channel by a step or two.
    constexpr int tolerance = 2;
    // Alpha is not compared; the snapshot's pixels are judged by colour alone.
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// As drawn: the face between its edge and its label, and the ground just under the face where
// the shadow falls.
TEST(AccentButtonLook, ThePictureShowsTheFaintFillAndNoShadowOnlyWhenDisabled) {
    constexpr int height = 40;
    QWidget row;
    auto* enabled = new AccentButton(QStringLiteral("Export"), height, &row);
    auto* disabled = new AccentButton(QStringLiteral("Export"), height, &row);
    // Placed side by side in one row, so both fit in a single 320 by 100 snapshot.
    enabled->move(20, 20);
    disabled->move(180, 20);
    disabled->setEnabled(false);
    for (const Appearance appearance : {Appearance::Dark, Appearance::Light}) {
        const auto picture = renderSnapshot(row, {{320, 100}, appearance, 1.0});
        ASSERT_TRUE(picture.has_value());
        // The test expects the ground under the buttons to be the theme's ink colour. A faint fill
        // is then blue laid over ink.
        const QColor ink = Theme::ink.resolved(appearance);
        const QColor blue = Theme::blue.resolved(appearance);
        const auto colourAt = [&](const AccentButton* button, QPoint point) {
            // mapToParent turns a point on the button into row coordinates. At scale 1.0 these are
            // the snapshot's pixel coordinates.
            return picture->image.pixelColor(button->mapToParent(point));
        };
        // Six pixels in from the left edge at mid height: on the face, but clear of the centred
        // label.
        const QPoint face(6, height / 2);
        // Three pixels below the button's bottom edge, where an enabled button's shadow darkens
        // the ground.
        const QPoint underFace(enabled->width() / 2, height + 3);
        EXPECT_TRUE(near(colourAt(enabled, face), blue)) << colourAt(enabled, face).name().toStdString();
        EXPECT_TRUE(near(colourAt(disabled, face), composited(blue, ink, 0.45)))
            << colourAt(disabled, face).name().toStdString() << " for " << composited(blue, ink, 0.45).name().toStdString();
        EXPECT_FALSE(near(colourAt(enabled, underFace), ink));
        // Compared by exact name: with no shadow, the ground under a disabled button is untouched
        // ink.
        EXPECT_EQ(colourAt(disabled, underFace).name().toStdString(), ink.name().toStdString());
    }
}

TEST(ButtonWidths, QuietTakesTheRowAndAccentItsLabelPlus32) {
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* quiet = new QuietButton(QStringLiteral("Cancel"), 40);
    auto* accent = new AccentButton(QStringLiteral("Export"), 40);
    layout->addWidget(quiet);
    layout->addWidget(accent);
    row.resize(500, 40);
    // Rendering is used here only to make the layout run; the picture itself is thrown away.
    renderSnapshot(row, {{500, 40}, Appearance::Dark, 1.0});
    // The label's measured width is rounded up. For example, 46.3 becomes 47, which makes the
    // accent button 79 wide and the quiet one 500 − 10 − 79 = 411.
    const int label = static_cast<int>(std::ceil(textSize(QStringLiteral("Export"), Theme::font(13, Weight::Bold)).width()));
    EXPECT_EQ(accent->width(), label + 32);
    EXPECT_EQ(quiet->width(), 500 - 10 - accent->width());
}

TEST(PanelNoteLayout, GrowsTallerAsItNarrows) {
    PanelNote note(QStringLiteral("Captions are made on this computer from the microphone track; nothing leaves it."));
    // Half the width must give a strictly greater height; the text is long enough to wrap at both
    // widths.
    EXPECT_GT(note.heightForWidth(120), note.heightForWidth(240));
    EXPECT_GT(note.heightForWidth(240), 0);
    QWidget column;
    auto* layout = new QVBoxLayout(&column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* inColumn = new PanelNote(note.text());
    layout->addWidget(inColumn);
    // The stretch takes the spare height, so the note gets no more than what its layout asks for.
    layout->addStretch();
    renderSnapshot(column, {{140, 300}, Appearance::Dark, 1.0});
    // In a 140-wide column, the layout must have asked the note for its height at exactly that
    // width.
    EXPECT_EQ(inColumn->height(), inColumn->heightForWidth(140));
}

TEST(PositionGridBehaviour, ClicksPickTheNineCodesAndThreeRowsStayAtAnyWidth) {
    Stage stage;
    auto* grid = new PositionGrid(stage.window());
    grid->setGeometry(10, 10, 240, grid->sizeHint().height());
    grid->setSelected(QStringLiteral("zz"));
    grid->show();
    QSignalSpy picked(grid, &PositionGrid::picked);
    // Clicks each cell's centre in index order. Each click must emit its own code, read from the
    // positions table.
    for (int i = 0; i < 9; ++i) {
        stage.clickAt(grid, grid->cellRect(i).center().toPoint());
    }
    ASSERT_EQ(picked.count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(picked[i][0].toString(), QLatin1String(PositionGrid::positions[static_cast<std::size_t>(i)]));
    }
    // 12 and 42 are narrower than three least columns. The cells must then keep their least width
    // and not overlap one another.
    for (const int width : {12, 42, 240, 900}) {
        grid->resize(width, grid->height());
        for (int i = 0; i < 9; ++i) {
            const QRectF cell = grid->cellRect(i);
            EXPECT_GE(cell.width(), PositionGrid::leastColumn);
            // Rows follow index / 3. For example, cell 5 is in row 1, so its top is cellHeight +
            // spacing.
            EXPECT_DOUBLE_EQ(cell.top(), (i / 3) * (PositionGrid::cellHeight + PositionGrid::spacing));
        }
        EXPECT_LT(grid->cellRect(0).right(), grid->cellRect(1).left());
    }
}

// A plain clickable widget to find out whether clicks reach it.
class Target : public QWidget {
public:
    using QWidget::QWidget;
    // Counted on press, so a full click (press and release) adds one.
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++clicks; }
};

TEST(RailButtonBehaviour, AClickWhereTheBubbleShowsReachesTheWidgetBeneath) {
    // Makes the bubble appear at once on hover instead of fading in. The motion setting is global,
    // so it is set back at the end.
    Motion::setInstant(true);
    Stage stage;
    auto* beneath = new Target(stage.window());
    beneath->setGeometry(0, 0, 400, 300);
    beneath->show();
    auto* button = new RailButton(QStringLiteral("photo"), QStringLiteral("Background"), stage.window());
    button->move(10, 10);
    button->show();
    QSignalSpy clicked(button, &RailButton::clicked);
    // Hovering the button is what brings up its bubble. processEvents delivers the move before the
    // hover is checked.
    QTest::mouseMove(stage.window()->windowHandle(), button->mapTo(stage.window(), button->rect().center()));
    QApplication::processEvents();
    ASSERT_TRUE(button->isHovered());
    ASSERT_GT(button->bubbleOpacity(), 0.0);
    // A click inside the bubble must go to the widget beneath it and must not count as a click on
    // the button.
    stage.clickAt(button, button->bubbleRect().center().toPoint());
    EXPECT_EQ(beneath->clicks, 1);
    EXPECT_EQ(clicked.count(), 0);
    stage.clickCentre(button);
    EXPECT_EQ(clicked.count(), 1);
    Motion::setInstant(false);
}

TEST(KeyboardUse, TabShowsTheRingAndSpaceOrReturnActivate) {
    Stage stage;
    auto* before = new QWidget(stage.window());
    before->setFocusPolicy(Qt::StrongFocus);
    auto* button = new ToolButton(QStringLiteral("plus"), QStringLiteral("Zoom in"), 32, Weight::Medium, stage.window());
    button->move(50, 10);
    before->show();
    button->show();
    QSignalSpy clicked(button, &ToolButton::clicked);
    // Focus starts on the plain widget, so the Tab below moves focus onto the button the way a
    // keyboard user would.
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(stage.window(), Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_TRUE(button->showsFocusRing());
    // Space and Return are each one activation, so clicked fires twice in all.
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Return);
    EXPECT_EQ(clicked.count(), 2);
    before->setFocus(Qt::OtherFocusReason);
    // Focus taken by the mouse shows no ring. Before that, focus is moved away so the button
    // actually receives it anew.
    button->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(button->showsFocusRing());
    EXPECT_FALSE(button->accessibleName().isEmpty());
}

// Tab reaches each control with its ring showing; Space and Return, typed into the window as a
// person types, each ask once: a switch for the other value (its caller hands it back), a button
// to act.
TEST(KeyboardUse, SwitchesAndButtonsAnswerSpaceAndReturnAfterTab) {
    using Asked = std::vector<bool>;
    struct Case {
        const char* name;
        std::function<PaintedControl*(QWidget* parent, Asked& asked)> make;
        Asked expected;
    };
    // The connection's context is the control, so it ends when the control is deleted. setOn hands
    // the value back, so Return asks the opposite of what Space asked.
    const auto handedBack = [](auto* control, Asked& asked) {
        using Control = std::remove_pointer_t<decltype(control)>;
        QObject::connect(control, &Control::changed, control, [control, &asked](bool on) {
            asked.push_back(on);
            control->setOn(on);
        });
        return control;
    };
    // Each click records true. Buttons have no value, so two keys give {true, true}.
    const auto counted = [](auto* button, Asked& asked) {
        using Button = std::remove_pointer_t<decltype(button)>;
        QObject::connect(button, &Button::clicked, button, [&asked] { asked.push_back(true); });
        return button;
    };
    const Case cases[] = {
        {"Switch", [&](QWidget* parent, Asked& asked) { return handedBack(new Switch(parent), asked); }, {true, false}},
        {"SwitchRow",
         [&](QWidget* parent, Asked& asked) {
             return handedBack(new SwitchRow(QStringLiteral("Click ripples"), QStringLiteral("Rings where you click."), parent),
                               asked);
         },
         {true, false}},
        {"AccentButton",
         [&](QWidget* parent, Asked& asked) { return counted(new AccentButton(QStringLiteral("Export"), 40, parent), asked); },
         {true, true}},
        {"QuietButton",
         [&](QWidget* parent, Asked& asked) { return counted(new QuietButton(QStringLiteral("Cancel"), 40, parent), asked); },
         {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Asked asked; // outlives the controls that write to it
        Stage stage;
        auto* before = new QWidget(stage.window());
        before->setFocusPolicy(Qt::StrongFocus);
        before->setGeometry(10, 10, 20, 20);
        before->show();
        PaintedControl* control = c.make(stage.window(), asked);
        // Placed below the plain widget at its preferred size, so it comes next in tab order and
        // is large enough to draw its ring.
        control->setGeometry(QRect(QPoint(10, 50), control->sizeHint()));
        control->show();
        before->setFocus(Qt::OtherFocusReason);
        QWindow* window = stage.window()->windowHandle();
        // Keys go to the QWindow, not the control, so they pass through Qt's focus handling as
        // typed keys do.
        QTest::keyClick(window, Qt::Key_Tab);
        ASSERT_TRUE(control->hasFocus());
        EXPECT_TRUE(control->showsFocusRing());
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(asked, c.expected);
    }
}

// Page keys move ten steps and stop at the bounds; a value beyond the range (a hand-edited
// project) moves from the bound it shows, and its text is the bound's.
TEST(KeyboardUse, PageKeysMoveTenStepsAndOutOfRangeValuesShowTheirBound) {
    struct Case {
        const char* name;
        double from;
        Qt::Key key;
        double expected;
    };
    // The slider's range is 0 to 60 in steps of 1, so a page key moves 10. For example, 55 + 10
    // stops at 60, and 4 − 10 stops at 0.
    const std::vector<Case> cases{
        {"page up", 3, Qt::Key_PageUp, 13},
        {"page down", 30, Qt::Key_PageDown, 20},
        {"page up stops at the end", 55, Qt::Key_PageUp, 60},
        {"page down stops at the start", 4, Qt::Key_PageDown, 0},
        {"home", 17, Qt::Key_Home, 0},
        {"end", 17, Qt::Key_End, 60},
        {"far beyond the end", 1e300, Qt::Key_PageDown, 60},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), Qt::Key_PageUp, 0},
    };
    for (const Case& c : cases) {
        SliderField slider(QStringLiteral("Blur"), 0, 60, 1, [](double v) { return QString::number(v); });
        slider.setValue(c.from);
        // The spy is attached after setValue, so only the key's write is counted.
        QSignalSpy edited(&slider, &SliderField::valueEdited);
        QTest::keyClick(&slider, c.key);
        // Exactly one write per key, including the cases that start beyond the range.
        ASSERT_EQ(edited.count(), 1) << c.name;
        EXPECT_DOUBLE_EQ(edited[0][0].toDouble(), c.expected) << c.name;
    }
    SliderField slider(QStringLiteral("Blur"), 0, 60, 1, [](double v) { return QString::number(v); });
    slider.setValue(1e300);
    // The description uses the formatter on the bound the slider shows, not on the stored value.
    EXPECT_EQ(slider.accessibleDescription(), QStringLiteral("60"));
}

TEST(KeyboardUse, ArrowsStepSlidersAndMoveSegmentAndGridChoices) {
    SliderField slider(QStringLiteral("Padding"), 0, 10, 1, [](double v) { return QString::number(v); });
    slider.setValue(3);
    QSignalSpy edited(&slider, &SliderField::valueEdited);
    // Nothing hands the value back, so the slider still shows 3. Right writes 4 and Left then
    // writes 2, both from 3.
    QTest::keyClick(&slider, Qt::Key_Right);
    QTest::keyClick(&slider, Qt::Key_Left);
    ASSERT_EQ(edited.count(), 2);
    EXPECT_DOUBLE_EQ(edited[0][0].toDouble(), 4);
    EXPECT_DOUBLE_EQ(edited[1][0].toDouble(), 2);
    // At the end of the range, Right has nowhere to go and writes nothing.
    slider.setValue(10);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_EQ(edited.count(), 2); // already at the end: nothing to write

    SegmentedControl control(shapes(), 28);
    control.setSelected(QStringLiteral("rounded"));
    QSignalSpy picked(&control, &SegmentedControl::picked);
    // The selection stays "rounded" since nothing hands the pick back. Right asks for square and
    // Left for circle.
    QTest::keyClick(&control, Qt::Key_Right);
    QTest::keyClick(&control, Qt::Key_Left);
    ASSERT_EQ(picked.count(), 2);
    EXPECT_EQ(picked[0][0].toString(), QStringLiteral("square"));
    EXPECT_EQ(picked[1][0].toString(), QStringLiteral("circle"));

    PositionGrid grid;
    grid.setSelected(QStringLiteral("mc"));
    QSignalSpy moved(&grid, &PositionGrid::picked);
    // Each arrow moves from "mc", which stays selected: up tc, left ml, down bc, right mr. Return
    // picks the selection itself.
    for (const auto key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}) {
        QTest::keyClick(&grid, key);
    }
    ASSERT_EQ(moved.count(), 5);
    const QStringList codes{QStringLiteral("tc"), QStringLiteral("ml"), QStringLiteral("bc"), QStringLiteral("mr"),
                            QStringLiteral("mc")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(moved[i][0].toString(), codes[i]);
    }

    // The tile wraps a QLabel; the test expects Space alone to make it emit clicked.
    Tile tile(64, new QLabel(QStringLiteral("Ripple")));
    QSignalSpy tileClicked(&tile, &Tile::clicked);
    QTest::keyClick(&tile, Qt::Key_Space);
    EXPECT_EQ(tileClicked.count(), 1);
}

TEST(SliderBehaviour, APressWritesTheSnappedValueAndAMoveToTheSameStepWritesNothing) {
    Stage stage;
    auto* slider = new SliderField(QStringLiteral("Zoom"), 0, 10, 1, [](double v) { return QString::number(v); },
                                   stage.window());
    // 200 wide with the range 0 to 10, so one step covers about a tenth of the width.
    slider->setGeometry(0, 0, 200, SliderField::height);
    slider->show();
    std::vector<double> writes;
    // Hands each write back, so the slider's value follows the drag and repeat writes can be
    // compared against it.
    QObject::connect(slider, &SliderField::valueEdited, [&](double v) {
        writes.push_back(v);
        slider->setValue(v);
    });
    // The press alone writes the value snapped to a whole step, which the test expects to be 3.
    QTest::mousePress(stage.window()->windowHandle(), Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_TRUE(slider->isDragging());
    // Four pixels further is still the same step, so nothing is written.
    QTest::mouseMove(stage.window()->windowHandle(), QPoint(54, 20));
    // Far past the right edge, the value is held at the end of the range and 10 is written.
    QTest::mouseMove(stage.window()->windowHandle(), QPoint(500, 20));
    QTest::mouseRelease(stage.window()->windowHandle(), Qt::LeftButton, {}, QPoint(500, 20));
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(writes, (std::vector<double>{3, 10}));
    // After release, the slider still shows the horizontal resize cursor.
    EXPECT_EQ(slider->cursor().shape(), Qt::SizeHorCursor);
}

} // namespace
} // namespace vi::ui
