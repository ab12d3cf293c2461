// Every control of the design system in its states, pictured dark and light at 1x and 2x.
#include "GalleryBoard.h"
#include "Support/Ui/SnapshotCases.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/PanelNote.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/PositionGrid.h"
#include "VavodIdiriz/DesignSystem/RailButton.h"
#include "VavodIdiriz/DesignSystem/SectionLabel.h"
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/Switch.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/DesignSystem/ToolButton.h"
#include "VavodIdiriz/Theme/Glass.h"
#include "VavodIdiriz/Theme/LogoMark.h"
#include "VavodIdiriz/Theme/NightBackdrop.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vi::test {
namespace {

using namespace vi::ui;

// A fixed moment, so the backdrop's glows sit in the same place in every picture.
constexpr double fixedClock = 800'000'000.0;

// Shared by the long-text rows of every board below: section labels, slider labels, segments,
// switch rows, panel titles, quiet buttons, tiles and notes all get this same string, so one
// picture shows how each control deals with text longer than its space.
const QString longText = QStringLiteral(
    "A much longer text than this control usually gets, to see how it wraps or shortens without spilling");

// A tile's content: a centred label in the tile's foreground colour.
class TileLabel : public QWidget {
public:
    // The label text is also the accessible name, so the content can be found by the same words it
    // paints.
    explicit TileLabel(QString text) : text_(std::move(text)) { setAccessibleName(text_); }
    // Measured with textSize at the same 12.5 semibold font that paintEvent draws with, so the
    // hint matches the painted text.
    QSize sizeHint() const override { return textSize(text_, Theme::font(12.5, Weight::Semibold)).toSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The owning tile shows its state only through this widget's palette. When WindowText
        // equals the resolved primary text colour, the label paints in Theme::text, otherwise in
        // Theme::dim. HoverTests checks that a tile switches its content between exactly these two
        // colours as the pointer enters and leaves.
        const bool primary = palette().color(QPalette::WindowText) == Theme::text.resolved();
        drawText(painter, rect(), Qt::AlignCenter, text_, Theme::font(12.5, Weight::Semibold),
                 primary ? Theme::text : Theme::dim);
    }

private:
    QString text_;
};

// Swatches of the whole palette, each named in the primary text colour.
class PaletteBoard : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        // 21 colours laid out seven to a row give three rows. Index 15 (violet), for example,
        // lands in column 15 % 7 = 1 of row 15 / 7 = 2. The array is static, so it is built on the
        // first paint only.
        static const std::array<ThemeColor, 21> colors{
            Theme::ink,    Theme::surface,     Theme::panel,      Theme::raised,      Theme::well,
            Theme::line,   Theme::line2,       Theme::hover,      Theme::text,        Theme::dim,
            Theme::faint,  Theme::blue,        Theme::accentLight, Theme::accentSoft, Theme::accentFaint,
            Theme::violet, Theme::zoom,        Theme::red,        Theme::green,       Theme::stageTop,
            Theme::stageBottom};
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = Theme::font(12, Weight::Semibold);
        for (std::size_t i = 0; i < colors.size(); ++i) {
            // Columns step by 100 for an 88-wide swatch, leaving a 12 px gap. The last column ends
            // at 20 + 6 * 100 + 88 = 708, inside the 720-wide palette case. Rows step by 84: a 48
            // swatch, a 4 gap, a 20-high name and 12 spare. The third row ends at 20 + 2 * 84 + 72
            // = 260, inside its 280 height.
            const double x = 20 + static_cast<double>(i % 7) * 100;
            const double y = 20 + static_cast<double>(i / 7) * 84;
            QPainterPath swatch;
            swatch.addRoundedRect(QRectF(x, y, 88, 48), 10, 10);
            // The panel colour goes down first, so a translucent colour is seen over a panel
            // rather than over the board's own background.
            painter.fillPath(swatch, Theme::panel.resolved());
            painter.fillPath(swatch, colors[i].resolved());
            // The line2 outline keeps an edge on swatches whose colour matches the panel fill,
            // such as Theme::panel itself, which would otherwise vanish.
            painter.setPen(QPen(Theme::line2.resolved(), 1));
            painter.drawPath(swatch);
            // The name sits 4 px under the 48-high swatch and takes the colour's name field as
            // Latin-1 text.
            drawText(painter, QRectF(x, y + 52, 88, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromLatin1(colors[i].name), font, Theme::text);
        }
    }
};

// The layout, card and switches are parented into the backdrop's tree, so the returned pointer
// owns every widget of the board.
std::unique_ptr<QWidget> lookBoard() {
    auto backdrop = std::make_unique<NightBackdrop>();
    // The pinned clock keeps the backdrop's animated glows from depending on when the test runs.
    backdrop->setClock([] { return fixedClock; });
    auto* layout = new QVBoxLayout(backdrop.get());
    layout->setContentsMargins(40, 40, 40, 40);
    auto* card = new Glass(18);
    // A fixed card size means the long section label below has to fit the card's width rather than
    // widening it.
    card->setFixedSize(360, 220);
    auto* inside = new QVBoxLayout(card);
    inside->setContentsMargins(20, 18, 20, 18);
    inside->setSpacing(12);
    auto* header = new QHBoxLayout;
    // The logo mark at two sizes side by side; the stretch keeps both at the left.
    header->addWidget(new LogoMark(36));
    header->addWidget(new LogoMark(22));
    header->addStretch();
    inside->addLayout(header);
    inside->addWidget(new SectionLabel(QStringLiteral("Recent recordings")));
    auto* switches = new QHBoxLayout;
    // Three switches: off by default, switched on, and disabled.
    auto* off = new Switch;
    auto* on = new Switch;
    on->setOn(true);
    auto* disabled = new Switch;
    disabled->setEnabled(false);
    switches->addWidget(off);
    switches->addWidget(on);
    switches->addWidget(disabled);
    switches->addStretch();
    inside->addLayout(switches);
    inside->addWidget(new SectionLabel(longText));
    inside->addStretch();
    // Top-left alignment keeps the card at its fixed size instead of centring or stretching it
    // over the backdrop.
    layout->addWidget(card, 0, Qt::AlignLeft | Qt::AlignTop);
    return backdrop;
}

// Formats a 0..1 value as a whole percentage, for example 0.08 gives "8%" and 1.4 gives "140%".
QString percent(double value) { return QString::number(qRound(value * 100)) + u'%'; }

std::unique_ptr<QWidget> panelControlsBoard() {
    // Two columns, so the captioned rows below fill left to right, then down.
    auto board = std::make_unique<GalleryBoard>(2);
    // Every slider spans 0 to 1 in steps of 0.01 and shows its value through percent. The value is
    // set before the field goes into the board.
    auto slider = [](const QString& label, double value) {
        auto* field = new SliderField(label, 0, 1, 0.01, percent);
        field->setValue(value);
        return field;
    };
    board->row(QStringLiteral("Slider at rest"), {slider(QStringLiteral("Padding"), 0.08)});
    // hover and press act on what row returns, the last widget of that row, which here is the
    // row's only slider.
    GalleryBoard::hover(board->row(QStringLiteral("Slider hovered"), {slider(QStringLiteral("Shadow"), 0.62)}));
    GalleryBoard::press(board->row(QStringLiteral("Slider dragged"), {slider(QStringLiteral("Blur"), 0.5)}));
    // -0.2 and 1.4 lie outside the 0..1 range and picture the two ends. Whatever the field does
    // with them is up to SliderField.
    board->row(QStringLiteral("Slider empty"), {slider(QStringLiteral("Radius"), -0.2)});
    board->row(QStringLiteral("Slider full"), {slider(QStringLiteral("Zoom"), 1.4)});
    board->row(QStringLiteral("Slider long label"), {slider(longText, 0.3)});
    const std::vector<SegmentedControl::Option> formats{
        {QStringLiteral("16:9"), QStringLiteral("16:9")},
        {QStringLiteral("9:16"), QStringLiteral("9:16")},
        {QStringLiteral("1:1"), QStringLiteral("1:1")},
        {QStringLiteral("4:5"), QStringLiteral("4:5")}};
    // Each option pairs a key with its label. Selecting "9:16" picks the second of the four.
    auto* picked = new SegmentedControl(formats, 28);
    picked->setSelected(QStringLiteral("9:16"));
    board->row(QStringLiteral("Segments"), {picked});
    auto* none = new SegmentedControl(formats, 32);
    // "21:9" is a key none of the options has.
    none->setSelected(QStringLiteral("21:9"));
    board->row(QStringLiteral("Segments, no match"), {none});
    // Keys can be integers as well as strings. Here the second, long option is selected.
    auto* longSegments = new SegmentedControl({{1, QStringLiteral("Highlight the spoken word")}, {2, longText}}, 32);
    longSegments->setSelected(2);
    board->row(QStringLiteral("Segments, long labels"), {longSegments});
    board->row(QStringLiteral("Switch row"), {new SwitchRow(QStringLiteral("Click ripples"))});
    auto* onRow = new SwitchRow(QStringLiteral("Skip waiting"),
                                QStringLiteral("Speeds up the stretches where nothing happens on screen."));
    // Switched on after construction so the row pictures the on state together with its detail
    // line.
    onRow->setOn(true);
    board->row(QStringLiteral("Switch row with detail, on"), {onRow});
    board->row(QStringLiteral("Switch row, long detail"), {new SwitchRow(longText, longText + u' ' + longText)});
    // PanelTitle with a callback against the form without one, which the next caption calls "no
    // reset".
    board->row(QStringLiteral("Panel title"), {new PanelTitle(QStringLiteral("Background"), [] {})});
    board->row(QStringLiteral("Panel title, no reset"), {new PanelTitle(QStringLiteral("Shape"))});
    board->row(QStringLiteral("Panel title, long"), {new PanelTitle(longText, [] {})});
    return board;
}

std::unique_ptr<QWidget> buttonsBoard() {
    auto board = std::make_unique<GalleryBoard>(2);
    // Each state gets its own button instance, because the states are set by events sent to that
    // instance.
    auto* hovered = new ToolButton(QStringLiteral("plus"), QStringLiteral("Zoom in"));
    auto* pressed = new ToolButton(QStringLiteral("minus"), QStringLiteral("Zoom out"));
    auto* disabled = new ToolButton(QStringLiteral("play.fill"), QStringLiteral("Play"));
    disabled->setEnabled(false);
    // The last two buttons take 28 as a third argument, which the caption lists as "28".
    auto* disabledHovered = new ToolButton(QStringLiteral("xmark"), QStringLiteral("Close"), 28);
    disabledHovered->setEnabled(false);
    board->row(QStringLiteral("Tool buttons: rest, hover, pressed, disabled, disabled hovered, 28"),
               {new ToolButton(QStringLiteral("play.fill"), QStringLiteral("Play")), hovered, pressed, disabled,
                disabledHovered, new ToolButton(QStringLiteral("xmark"), QStringLiteral("Close"), 28)});
    // The states are set only after row() has placed the buttons. The pressed button is hovered
    // first and then pressed, so it pictures both states at once. The hovered disabled one is the
    // case HoverTests checks shows no fill.
    GalleryBoard::hover(hovered);
    GalleryBoard::hover(pressed);
    GalleryBoard::press(pressed);
    GalleryBoard::hover(disabledHovered);
    auto* accentPressed = new AccentButton(QStringLiteral("Export"), 40);
    auto* accentDisabled = new AccentButton(QStringLiteral("Generate captions"), 40);
    accentDisabled->setEnabled(false);
    // The three accent buttons share a nested row widget with a trailing stretch, so each keeps
    // its own width. Its margins add 4 px above and 12 px below.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 12);
    line->addWidget(new AccentButton(QStringLiteral("Export"), 34));
    line->addWidget(accentPressed);
    line->addWidget(accentDisabled);
    line->addStretch();
    board->row(QStringLiteral("Accent: 34, pressed 40, disabled"), {row});
    // row() returned the container, so the press goes to the accent button directly.
    GalleryBoard::press(accentPressed);
    auto* quietPressed = new QuietButton(QStringLiteral("Check for updates"), 40);
    board->row(QStringLiteral("Quiet button"), {new QuietButton(QStringLiteral("Open recordings folder"), 40)});
    board->row(QStringLiteral("Quiet button pressed"), {quietPressed});
    // Pressed after being placed, like the tool buttons above.
    GalleryBoard::press(quietPressed);
    board->row(QStringLiteral("Quiet and accent in one row"),
               {new QuietButton(QStringLiteral("Cancel"), 40), new AccentButton(QStringLiteral("Export 3 videos"), 40)});
    board->row(QStringLiteral("Quiet, long label"), {new QuietButton(longText, 40)});
    board->row(QStringLiteral("Note"), {new PanelNote(QStringLiteral("This recording has no camera."))});
    board->row(QStringLiteral("Note, long"), {new PanelNote(longText + u' ' + longText)});
    return board;
}

std::unique_ptr<QWidget> selectionBoard() {
    auto board = std::make_unique<GalleryBoard>(2);
    // Each tile holds a TileLabel, whose colour follows the palette the tile gives it, so hover
    // and on states show in the label too.
    auto tile = [](const QString& text, bool on) {
        auto* t = new Tile(64, new TileLabel(text));
        t->setOn(on);
        return t;
    };
    auto* hoveredOff = tile(QStringLiteral("Hovered"), false);
    auto* hoveredOn = tile(QStringLiteral("On, hovered"), true);
    board->row(QStringLiteral("Tiles: rest, hovered, on, on hovered"),
               {tile(QStringLiteral("Ripple"), false), hoveredOff, tile(QStringLiteral("Pulse"), true), hoveredOn});
    // Two tiles are hovered at once; the events go straight to each tile, so the second does not
    // take the hover away from the first.
    GalleryBoard::hover(hoveredOff);
    GalleryBoard::hover(hoveredOn);
    board->row(QStringLiteral("Tile, long content"), {tile(longText, false)});
    auto* grid = new PositionGrid;
    // "br" is the key the caption calls bottom right. "zz" selects nothing, as the next caption
    // says.
    grid->setSelected(QStringLiteral("br"));
    auto* noGrid = new PositionGrid;
    noGrid->setSelected(QStringLiteral("zz"));
    board->row(QStringLiteral("Position grid, bottom right"), {grid});
    board->row(QStringLiteral("Position grid, none selected"), {noGrid});
    auto* narrow = new PositionGrid;
    narrow->setSelected(QStringLiteral("mc"));
    // A 42 px fixed width squeezes the grid to show how it behaves when narrow.
    narrow->setFixedWidth(42);
    board->row(QStringLiteral("Position grid, narrow"), {narrow});

    // A fixed 300x230 frame stands for the rail. Left alignment keeps each button at its own
    // width, and the trailing stretch stacks them at the top.
    auto* rail = new QWidget;
    rail->setFixedSize(300, 230);
    auto* column = new QVBoxLayout(rail);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto* rest = new RailButton(QStringLiteral("photo"), QStringLiteral("Background"));
    auto* on = new RailButton(QStringLiteral("sparkles"), QStringLiteral("Smart edits"));
    on->setOn(true);
    auto* hovered = new RailButton(QStringLiteral("play.fill"), QStringLiteral("Camera"));
    auto* onHovered = new RailButton(QStringLiteral("photo"), QStringLiteral("A rather long section name"));
    onHovered->setOn(true);
    // Added top to bottom in the order the caption names them: rest, on, hovered, on hovered.
    for (QWidget* button : {static_cast<QWidget*>(rest), static_cast<QWidget*>(on), static_cast<QWidget*>(hovered),
                            static_cast<QWidget*>(onHovered)}) {
        column->addWidget(button, 0, Qt::AlignLeft);
    }
    column->addStretch();
    // The second and fourth buttons are hovered, and the fourth is also on, giving the combined
    // state.
    GalleryBoard::hover(hovered);
    GalleryBoard::hover(onHovered);
    board->row(QStringLiteral("Rail: rest, on, hovered, on hovered"), {rail});
    return board;
}

TEST(DesignSystemGallery, EveryControlInItsStatesPassesTheStructureCheck) {
    // Each case pairs a picture name and its pixel size with a factory for a fresh board. The
    // palette case's 720x280 holds the 708x260 swatch grid worked out in PaletteBoard.
    renderSnapshotCases(QStringLiteral("DesignSystem"),
                        {
                            {QStringLiteral("palette"), {720, 280}, [] { return std::make_unique<PaletteBoard>(); }},
                            {QStringLiteral("look"), {720, 320}, lookBoard},
                            {QStringLiteral("panel-controls"), {820, 840}, panelControlsBoard},
                            {QStringLiteral("buttons"), {820, 440}, buttonsBoard},
                            {QStringLiteral("selection"), {820, 560}, selectionBoard},
                        });
}

} // namespace
} // namespace vi::test
