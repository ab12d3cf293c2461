/*
 * Builds the Cursor section as a column: an optional note, then the Cursor, Click effect and
 * Movement groups. Each tile, slider and switch writes its change through one Edits call on the
 * shared model. refresh reads the project back into the controls after every projectChanged and
 * once at construction. When the pointer is baked in, the three groups are disabled and faded, but
 * the note stays readable.
 */
#include "VavodIdiriz/Inspector/Panels/CursorPanel.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/Note.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/CursorGlyph.h"
#include "VavodIdiriz/Inspector/Panels/EffectFace.h"
#include "VavodIdiriz/Inspector/Panels/InertFade.h"
#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <array>

namespace vi::ui {

namespace {

// value is the string stored in the project, label is the text under the icon, and icon is the
// symbol name drawn on the tile.
struct Effect {
    const char* value;
    const char* label;
    const char* icon;
};

// The order here is the tiles' order. refresh matches tile i against entry i.
constexpr std::array<const char*, 4> pointerStyles{"arrow", "light", "outline", "dot"};
constexpr std::array<Effect, 4> clickEffects{{
    {"none", "None", "circle.slash"},
    {"ripple", "Ripple", "dot.radiowaves.left.and.right"},
    {"ring", "Ring", "circle"},
    {"spotlight", "Spotlight", "sun.max"},
}};

// Four equal columns, however wide the panel is.
QGridLayout* tileGrid(PanelGroup* group) {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(CursorPanel::tileSpacing);
    for (int column = 0; column < CursorPanel::tileColumns; ++column) grid->setColumnStretch(column, 1);
    group->contentLayout()->addLayout(grid);
    return grid;
}

// Row-major placement: index 5 lands in row 1, column 1.
void place(QGridLayout* grid, Tile* tile, std::size_t index) {
    const int i = static_cast<int>(index);
    grid->addWidget(tile, i / CursorPanel::tileColumns, i % CursorPanel::tileColumns);
}

} // namespace

// Only a log that explicitly records cursorInVideo as false counts as redrawn. A missing log or a
// missing field both count as baked in.
bool CursorPanel::pointerBakedIn(const std::optional<InputLog>& log) {
    return !log || !log->cursorInVideo || *log->cursorInVideo;
}

CursorPanel::CursorPanel(std::shared_ptr<EditorModel> model, QWidget* parent) : QWidget(parent), model_(std::move(model)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    EditorModel& editor = *model_;
    const bool bakedIn = pointerBakedIn(editor.log());
    // The note is made only in this case, so note() stays null while the pointer is redrawn.
    if (bakedIn) {
        // Without its log, a recording of ours has no pointer in the picture to speak of.
        note_ = new Note(QStringLiteral("cursorarrow.rays"), editor.logUnreadable() ? unreadableLogText : bakedInText);
        column->addWidget(note_);
        column->addSpacing(noteGap);
    }

    // The lambdas capture the editor by reference. This holds because model_ keeps the model alive
    // for as long as the panel and its connections exist.
    cursorGroup_ = new PanelGroup(QStringLiteral("Cursor"), [&editor] { Edits::resetCursor(editor); });
    QGridLayout* styles = tileGrid(cursorGroup_);
    for (const char* style : pointerStyles) {
        auto* tile = new Tile(tileHeight, new CursorGlyph(QString::fromLatin1(style)));
        connect(tile, &Tile::clicked, this, [&editor, style] { Edits::cursorStyle(editor, style); });
        // The current size is taken before push_back, so each tile gets its own index in
        // pointerStyles.
        place(styles, tile, styleTiles_.size());
        styleTiles_.push_back(tile);
    }
    size_ = new SliderField(QStringLiteral("Size"), sizeMin, sizeMax, sliderStep, &timesText);
    connect(size_, &SliderField::valueEdited, this, [&editor](double v) { Edits::cursorSize(editor, v); });
    cursorGroup_->addWidget(size_);
    column->addWidget(cursorGroup_);

    effectGroup_ = new PanelGroup(QStringLiteral("Click effect"));
    QGridLayout* effects = tileGrid(effectGroup_);
    for (const Effect& effect : clickEffects) {
        auto* tile = new Tile(tileHeight, new EffectFace(QString::fromLatin1(effect.icon), QString::fromLatin1(effect.label)));
        // value points into the static clickEffects table, so the captured pointer stays valid.
        connect(tile, &Tile::clicked, this, [&editor, value = effect.value] { Edits::clickEffect(editor, value); });
        place(effects, tile, effectTiles_.size());
        effectTiles_.push_back(tile);
    }
    bounce_ = new SliderField(QStringLiteral("Click bounce"), 0, bounceMax, sliderStep, &timesText);
    connect(bounce_, &SliderField::valueEdited, this, [&editor](double v) { Edits::clickBounce(editor, v); });
    effectGroup_->addWidget(bounce_);
    column->addWidget(effectGroup_);

    movementGroup_ = new PanelGroup(QStringLiteral("Movement"));
    smooth_ = new SwitchRow(QStringLiteral("Smooth movement"), QStringLiteral("Glides between points, so shaky hands look calm"));
    idle_ = new SwitchRow(QStringLiteral("Hide when idle"), QStringLiteral("Fades out after two seconds without moving"));
    connect(smooth_, &SwitchRow::changed, this, [&editor](bool on) { Edits::cursorSmooth(editor, on); });
    connect(idle_, &SwitchRow::changed, this, [&editor](bool on) { Edits::hideIdleCursor(editor, on); });
    movementGroup_->addWidget(smooth_);
    movementGroup_->addWidget(idle_);
    column->addWidget(movementGroup_);
    column->addStretch(1);

    if (bakedIn) {
        // This runs after every group is built, so each control inside is disabled along with its
        // group.
        for (PanelGroup* group : groups()) {
            group->setEnabled(false);
            group->setGraphicsEffect(new InertFade(inertOpacity, group));
        }
    }
    // The initial refresh call shows the project as it is now, before any change arrives.
    connect(model_.get(), &EditorModel::projectChanged, this, &CursorPanel::refresh);
    refresh();
}

void CursorPanel::refresh() {
    const Project& project = model_->project();
    // A tile is on only when the project's string equals its entry. An unknown style leaves every
    // tile off.
    for (std::size_t i = 0; i < styleTiles_.size(); ++i) styleTiles_[i]->setOn(project.cursorStyle == pointerStyles[i]);
    for (std::size_t i = 0; i < effectTiles_.size(); ++i)
        effectTiles_[i]->setOn(project.clickEffect == clickEffects[i].value);
    size_->setValue(project.cursorSize);
    bounce_->setValue(project.clickBounce);
    smooth_->setOn(project.cursorSmooth);
    idle_->setOn(project.hideIdleCursor);
}

} // namespace vi::ui
