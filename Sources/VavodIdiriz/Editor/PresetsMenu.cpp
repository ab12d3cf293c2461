/*
 * Draws a capsule button (bookmark, label, chevron) that pops a menu just below itself. The menu
 * is refilled on every aboutToShow, so saved looks are read from the settings each time it opens.
 * Every look entry, built in or saved, gets an action that applies its own copy of the look
 * through Edits::applyLook. "Save this look…" opens one SaveLookDialog at a time. Its callback,
 * saveNamed, writes through LookPresetStore and returns the text the dialog shows when the save
 * fails.
 */
#include "VavodIdiriz/Editor/PresetsMenu.h"

#include "RecordCore/Editor/EditorModel.h"
#include "RecordCore/Edits/Edits.h"
#include "RecordCore/Look/LookPresetStore.h"
#include "RecordCore/Look/LookPresets.h"
#include "VavodIdiriz/DesignSystem/MenuStyle.h"
#include "VavodIdiriz/Editor/SaveLookDialog.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMenu>
#include <QPainter>
#include <QSettings>

#include <cmath>

namespace vi::ui {

namespace {

// Horizontal layout of the capsule in points, from left to right: padding, bookmark, gap, label,
// gap, chevron, padding. Both sizeHint and paintEvent use these, so the measured width matches
// what is drawn.
constexpr double presetsSidePadding = 11;
constexpr double presetsItemGap = 6;
constexpr double bookmarkSide = 10.5;
constexpr double chevronSide = 8.5;
// A faint veil of the text colour, so the capsule shows on dark and light title bars.
constexpr ThemeColor capsuleFill{"presetsFill", 0xFFFFFF, 0x1F2937, 0.07, 0.06};

// Both sizeHint and paintEvent measure the label with this font, so the width hinted and the width
// painted agree.
QFont presetsLabelFont() { return Theme::font(12, Weight::Semibold); }
const QString label = QStringLiteral("Presets");

// A section title of the menu: a disabled item, since the application's style draws no
// titles on sections.
void addTitle(QMenu& menu, const QString& title) { menu.addAction(title)->setEnabled(false); }

} // namespace

// The menu is a child of this control and is deleted with it; the fixed size policy keeps the
// control at its sizeHint width.
PresetsMenu::PresetsMenu(std::shared_ptr<EditorModel> model, QSettings& settings, QWidget* parent)
    : PaintedControl(parent), model_(std::move(model)), settings_(settings), menu_(new QMenu(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    // Refilling on aboutToShow rather than once picks up looks saved since the last opening,
    // including ones saved from this menu.
    connect(menu_, &QMenu::aboutToShow, this, &PresetsMenu::rebuild);
}

PresetsMenu::~PresetsMenu() = default;

void PresetsMenu::rebuild() {
    // Clearing drops the previous opening's actions, so entries never pile up from one opening to
    // the next; the style is applied again after it.
    menu_->clear();
    styleMenu(*menu_);
    addTitle(*menu_, QStringLiteral("Built in"));
    for (const LookPreset& look : lookPresets::builtIn()) {
        // The lambda holds its own copy of the look, so the action does not depend on the loop
        // variable or the list it came from.
        connect(menu_->addAction(QString::fromStdString(look.name)), &QAction::triggered, this,
                [this, look] { Edits::applyLook(*model_, look); });
    }
    // The store lives only for this read; anything it reports goes to the model's diagnose.
    const auto saved =
        LookPresetStore(settings_, [model = model_.get()](const std::string& line) { model->diagnose(line); }).read();
    // A damaged store shows a single disabled line in place of any saved looks; a readable but
    // empty store adds no "Yours" section at all.
    if (saved.damaged) {
        menu_->addSeparator();
        menu_->addAction(QStringLiteral("Your saved looks could not be read."))->setEnabled(false);
    } else if (!saved.looks.empty()) {
        menu_->addSeparator();
        addTitle(*menu_, QStringLiteral("Yours"));
        for (const LookPreset& look : saved.looks) {
            connect(menu_->addAction(QString::fromStdString(look.name)), &QAction::triggered, this,
                    [this, look] { Edits::applyLook(*model_, look); });
        }
    }
    menu_->addSeparator();
    connect(menu_->addAction(QStringLiteral("Save this look\u2026")), &QAction::triggered, this, [this] { save(); });
}

SaveLookDialog* PresetsMenu::save() {
    // A second call while the dialog is open returns the same dialog. The QPointer turns null once
    // the dialog deletes itself on close, so the next call builds a new one.
    if (dialog_) return dialog_;
    dialog_ = new SaveLookDialog([this](const QString& typed) { return saveNamed(typed); }, window());
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the dialog window-modal and returns at once; the save happens later, through
    // the callback.
    dialog_->open();
    return dialog_;
}

QString PresetsMenu::saveNamed(const QString& typed) {
    // When savedName gives an empty name, nothing is stored, and the empty return lets the dialog
    // close as accepted.
    const QString name = lookPresets::savedName(typed);
    if (name.isEmpty()) return {};
    LookPresetStore store(settings_, [model = model_.get()](const std::string& line) { model->diagnose(line); });
    // The preset is built from the project as it is at the moment Save is pressed.
    switch (store.save(LookPreset::from(name.toStdString(), model_->project()))) {
    case LookPresetStore::Outcome::saved: return {};
    case LookPresetStore::Outcome::unwritable:
        // The second line of the message names the settings file that could not be written.
        return QStringLiteral("This look was not saved: the settings file cannot be written.\n%1").arg(settings_.fileName());
    // A refusal leaves the switch and gets the generic message below.
    case LookPresetStore::Outcome::refused: break;
    }
    return QStringLiteral("This look was not saved.");
}

// The menu opens at the control's bottom-left corner, buttonHeight points below its top.
void PresetsMenu::activate() { menu_->popup(mapToGlobal(QPoint(0, buttonHeight))); }

QSize PresetsMenu::sizeHint() const {
    // With the constants, 2·11 + 10.5 + 6 + 6 + 8.5 = 53 plus the label; a label 47.3 wide gives
    // 100.3, which rounds up to 101.
    const double width = 2 * presetsSidePadding + bookmarkSide + presetsItemGap + textSize(label, presetsLabelFont()).width() + presetsItemGap + chevronSide;
    return {static_cast<int>(std::ceil(width)), buttonHeight};
}

void PresetsMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    QColor fill = capsuleFill.resolved();
    // While the control is pressed or its menu is open, the fill's alpha doubles, capped at 1; an
    // alpha of 0.07 becomes 0.14.
    if (isPressed() || menu_->isVisible()) fill.setAlphaF(std::min(1.0f, fill.alphaF() * 2));
    // A radius of half the height turns both ends into full semicircles.
    fillContinuous(painter, bounds, bounds.height() / 2, fill);
    double x = presetsSidePadding;
    drawIcon(painter, QStringLiteral("bookmark.fill"), QRectF(x, (bounds.height() - bookmarkSide) / 2, bookmarkSide, bookmarkSide),
             Theme::text);
    x += bookmarkSide + presetsItemGap;
    const double textWidth = textSize(label, presetsLabelFont()).width();
    // The text box is one point wider than the measured label, so the label is not cut at its
    // measured edge.
    drawText(painter, QRectF(x, 0, textWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, label, presetsLabelFont(),
             Theme::text);
    x += textWidth + presetsItemGap;
    drawIcon(painter, QStringLiteral("chevron.down"), QRectF(x, (bounds.height() - chevronSide) / 2, chevronSide, chevronSide),
             Theme::faint, 1.0, Weight::Bold);
    // The focus ring follows the same capsule radius as the fill.
    paintFocusRing(painter, bounds, bounds.height() / 2);
}

} // namespace vi::ui
