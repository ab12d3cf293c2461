/*
 * Assembles the captions panel: a Captions group holding the show switch, generate control, note
 * and language row, then a Style group with four tiles and two sliders. Every control writes
 * through Edits or the settings store. refresh reads the project and the caption state back
 * whenever either signal fires. The Captions group is rebuilt when captions appear or vanish, so
 * its reset action matches, and the tab chain is set again after each rebuild.
 */
#include "VavodIdiriz/Inspector/Panels/CaptionsPanel.h"

#include "RecordCore/Documents/Project.h"
#include "RecordCore/Documents/ProjectRanges.h"
#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/PanelNote.h"
#include "VavodIdiriz/DesignSystem/PanelTitle.h"
#include "VavodIdiriz/DesignSystem/SliderField.h"
#include "VavodIdiriz/DesignSystem/SwitchRow.h"
#include "VavodIdiriz/DesignSystem/Tile.h"
#include "VavodIdiriz/Inspector/PanelGroup.h"
#include "VavodIdiriz/Inspector/Panels/CaptionStyleFace.h"
#include "VavodIdiriz/Inspector/Panels/GenerateControl.h"
#include "VavodIdiriz/Inspector/Panels/Inert.h"
#include "VavodIdiriz/Inspector/Panels/LanguageRow.h"
#include "VavodIdiriz/Inspector/Panels/TabChain.h"
#include "VavodIdiriz/Inspector/ValueTexts.h"

#include <QGridLayout>
#include <QSettings>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

constexpr int styleTileHeight = 64;
constexpr int gridSpacing = 8;
constexpr int gridColumns = 4;
constexpr double smallestText = ProjectRanges::captionSize.low;
constexpr double largestText = ProjectRanges::captionSize.high;
constexpr double textStep = 0.001;
// Caption sizes are fractions of the picture's height, shown as pixels of a 1080-line video.
constexpr double textBase = 1080;
constexpr double lowestBottom = ProjectRanges::captionBottom.low;
constexpr double highestBottom = ProjectRanges::captionBottom.high;
constexpr double bottomStep = 0.005;
// A code nobody listed still reads as the language every model here understands.
const char* const unlistedLabel = "English";

// Turns the fixed language list into the row's code and label pairs, keeping the menu order.
std::vector<LanguageRow::Choice> menuChoices() {
    std::vector<LanguageRow::Choice> choices;
    for (const auto& choice : CaptionsPanel::languages) choices.emplace_back(QString::fromUtf8(choice.code), QString::fromUtf8(choice.label));
    return choices;
}

} // namespace

CaptionsPanel::CaptionsPanel(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), settings_(settings) {
    EditorModel& m = *model_;
    show_ = new SwitchRow(QStringLiteral("Show captions"), QString());
    generate_ = new GenerateControl;
    note_ = new PanelNote(QStringLiteral("The speech engine writes them from the microphone track, on this computer when your language allows it."));
    languageRow_ = new LanguageRow(menuChoices());
    connect(show_, &SwitchRow::changed, this, [&m](bool on) { Edits::showCaptions(m, on); });
    connect(generate_, &GenerateControl::clicked, this, &CaptionsPanel::startGenerating);
    // The choice is stored at once and the row's label set directly; startGenerating reads the
    // stored code only when it runs.
    connect(languageRow_, &LanguageRow::chosen, this, [this](const QString& code) {
        settings_.setValue(QString::fromUtf8(languageKey), code);
        languageRow_->setCurrent(labelOf(code));
    });

    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // buildGroup inserts at index 0, so this group, and every later rebuild, stays above the Style
    // group added below.
    buildGroup(m.project().captions.has_value());

    styleGroup_ = new PanelGroup(QStringLiteral("Style"), {}, QStringLiteral("Reset"), this);
    auto* grid = new QGridLayout;
    grid->setSpacing(gridSpacing);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        const QString style = QString::fromUtf8(styles[i].code);
        tiles_[i] = new Tile(styleTileHeight, new CaptionStyleFace(style, QString::fromUtf8(styles[i].label)));
        // Each lambda copies its own style code, so it does not depend on the loop index after the
        // loop ends.
        connect(tiles_[i], &Tile::clicked, this, [&m, code = styles[i].code] { Edits::captionStyle(m, code); });
        // Row i / 4 and column i % 4: the four styles fill row 0, columns 0 to 3.
        grid->addWidget(tiles_[i], int(i) / gridColumns, int(i) % gridColumns);
    }
    // Equal stretch gives the four columns the same width.
    for (int column = 0; column < gridColumns; ++column) grid->setColumnStretch(column, 1);
    styleGroup_->contentLayout()->addLayout(grid);
    size_ = new SliderField(QStringLiteral("Text size"), smallestText, largestText, textStep,
                            [](double v) { return pixelText(v, textBase); });
    bottom_ = new SliderField(QStringLiteral("From the bottom"), lowestBottom, highestBottom, bottomStep,
                              [](double v) { return percentText(v); });
    connect(size_, &SliderField::valueEdited, this, [&m](double v) { Edits::captionSize(m, v); });
    connect(bottom_, &SliderField::valueEdited, this, [&m](double v) { Edits::captionBottom(m, v); });
    styleGroup_->addWidget(size_);
    styleGroup_->addWidget(bottom_);

    column_->addWidget(styleGroup_);
    column_->addStretch(1);
    // The tiles exist only from this point, so this is the first tab chain; the earlier buildGroup
    // call skipped it.
    orderTabs();

    connect(model_.get(), &EditorModel::projectChanged, this, &CaptionsPanel::refresh);
    connect(model_.get(), &EditorModel::captionStateChanged, this, &CaptionsPanel::refresh);
    refresh();
}

QString CaptionsPanel::language() const {
    return settings_.value(QString::fromUtf8(languageKey), QStringLiteral("auto")).toString();
}

// Searches the eight listed codes for an exact match; "ja-JP", or any code not in the list, gets
// the unlisted label.
QString CaptionsPanel::labelOf(const QString& code) {
    for (const auto& choice : languages) {
        if (code == QLatin1String(choice.code)) return QString::fromUtf8(choice.label);
    }
    return QString::fromUtf8(unlistedLabel);
}

// The stored code goes on as it is, listed or not: the recogniser says what it understands.
void CaptionsPanel::startGenerating() {
    const QString code = language();
    // "auto" becomes no language at all; any other code, such as "de-DE", is passed on as a
    // string.
    model_->generateCaptions(code == QLatin1String("auto") ? std::nullopt : std::optional<std::string>(code.toStdString()));
}

// The reset control exists only while there are captions, so the group is made again when that
// changes; its controls move over with their focus.
void CaptionsPanel::buildGroup(bool hasCaptions) {
    // Set first, so that resetButton, called from orderTabs below, reads the new state.
    hasCaptions_ = hasCaptions;
    EditorModel& m = *model_;
    std::function<void()> reset;
    if (hasCaptions) reset = [&m] { Edits::resetCaptions(m); };
    auto* group = new PanelGroup(QStringLiteral("Captions"), reset, QStringLiteral("Reset"), this);
    // The same four controls are added to the new group, so they leave the old group for this one.
    for (QWidget* control : std::initializer_list<QWidget*>{show_, generate_, note_, languageRow_}) group->addWidget(control);
    column_->insertWidget(0, group);
    // At once: a layout shows a new child of a visible panel only on the event loop's next pass,
    // so until then the controls moved into it would read as hidden.
    group->show();
    if (group_ != nullptr) {
        column_->removeWidget(group_);
        // The old group is taken out of the layout now and deleted on a later pass of the event
        // loop.
        group_->deleteLater();
    }
    group_ = group;
    // Skipped during construction, while the tiles are still null; the constructor chains the tabs
    // itself afterwards.
    if (tiles_[0] != nullptr) orderTabs();
}

void CaptionsPanel::orderTabs() {
    // The order is reset, the captions controls, the four tiles from left to right, then the two
    // sliders.
    chainTabs({resetButton(), show_, generate_->button(), languageRow_, tiles_[0], tiles_[1], tiles_[2], tiles_[3], size_, bottom_});
}

QWidget* CaptionsPanel::resetButton() const { return hasCaptions_ ? group_->titleRow()->resetButton() : nullptr; }

void CaptionsPanel::refresh() {
    const Project& project = model_->project();
    const bool hasCaptions = project.captions.has_value();
    // Rebuilds only when captions appear or disappear; the old group is hidden first so it never
    // shows beside the new one.
    if (hasCaptions != hasCaptions_) {
        group_->hide();
        buildGroup(hasCaptions);
    }
    // Without captions the switch is hidden, and its detail and state keep whatever values they
    // last had.
    show_->setVisible(hasCaptions);
    if (hasCaptions) {
        const auto count = qsizetype(project.captions->size());
        // For example, 120 caption entries give "120 words, timed to your voice".
        show_->setDetail(QStringLiteral("%1 words, timed to your voice").arg(count));
        show_->setOn(project.showCaptions);
    }
    // The generate control gets both the model's caption state and whether captions already exist.
    generate_->setState(model_->captionState(), hasCaptions);
    languageRow_->setCurrent(labelOf(language()));
    setInert(styleGroup_, !hasCaptions);
    // One tile is on when captionStyle matches a listed code; an unlisted style leaves all four
    // off.
    for (std::size_t i = 0; i < styles.size(); ++i) tiles_[i]->setOn(project.captionStyle == styles[i].code);
    size_->setValue(project.captionSize);
    bottom_->setValue(project.captionBottom);
}

} // namespace vi::ui
