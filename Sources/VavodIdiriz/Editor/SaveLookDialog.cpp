/*
 * Builds a fixed-size modal form: a title, an explanation, the name field, a problem line that is
 * hidden at first, and Cancel and Save aligned right. The Save button and the Return key both go
 * through trySave, which passes the typed text to the caller's function. An empty answer accepts
 * the dialog. Any other answer shows under the field and puts the focus back in it.
 */
#include "VavodIdiriz/Editor/SaveLookDialog.h"

#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

// The layout's spacing is lineGap between every pair of rows. Larger gaps add only their
// difference from it, so the name field sits 6 + (14 − 6) = 14 below the explanation.
constexpr int margin = 20;
constexpr int lineGap = 6;
constexpr int fieldGap = 14;
constexpr int buttonsGap = 18;
constexpr int buttonSpacing = 8;
constexpr int buttonHeight = 30;

// These fonts are passed to TextBlock as functions rather than as values.
QFont messageFont() { return Theme::font(14, Weight::Bold); }
QFont informativeFont() { return Theme::font(12.5, Weight::Medium); }

} // namespace

SaveLookDialog::SaveLookDialog(Save save, QWidget* parent)
    : QDialog(parent), saveTyped_(std::move(save)), name_(new QLineEdit(this)),
      problem_(new TextBlock(informativeFont, Theme::red, this)), save_(new AccentButton(QStringLiteral("Save"), buttonHeight, this)),
      cancel_(new QuietButton(QStringLiteral("Cancel"), buttonHeight, this)) {
    setWindowTitle(QStringLiteral("Save this look"));
    setModal(true);
    auto* message = new TextBlock(messageFont, Theme::text, this);
    message->setText(QStringLiteral("Save this look"));
    auto* informative = new TextBlock(informativeFont, Theme::dim, this);
    informative->setText(QStringLiteral("Background, frame and cursor size, ready for your next recording."));
    informative->setFixedWidth(textWidth);
    problem_->setFixedWidth(textWidth);
    // Hidden, the problem line takes no room in the layout until a failed save shows it.
    problem_->hide();
    name_->setPlaceholderText(QStringLiteral("Name"));
    name_->setFixedSize(fieldWidth, fieldHeight);
    name_->setFont(Theme::font(13, Weight::Medium));
    name_->setAccessibleName(QStringLiteral("Name"));
    cancel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(buttonSpacing);
    // The stretch pushes both buttons to the right edge, with Cancel before Save.
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(lineGap);
    layout->addWidget(message);
    layout->addWidget(informative);
    layout->addSpacing(fieldGap - lineGap);
    layout->addWidget(name_);
    layout->addWidget(problem_);
    layout->addSpacing(buttonsGap - lineGap);
    layout->addLayout(buttons);
    // With a fixed-size constraint the dialog always takes its layout's size hint, so it grows
    // when the problem line appears.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(save_, &AccentButton::clicked, this, &SaveLookDialog::trySave);
    connect(cancel_, &QuietButton::clicked, this, &QDialog::reject);
    name_->setFocus(Qt::OtherFocusReason);
}

QString SaveLookDialog::typedName() const { return name_->text(); }

void SaveLookDialog::trySave() {
    // With no callback, the answer is empty and the dialog simply accepts.
    const QString problem = saveTyped_ ? saveTyped_(typedName()) : QString();
    if (problem.isEmpty()) {
        accept();
        return;
    }
    problem_->setText(problem);
    problem_->show();
    // Focus goes back to the field so the name, kept as typed, can be edited and tried again.
    name_->setFocus(Qt::OtherFocusReason);
}

// Return is "Save" wherever the focus is, Escape is "Cancel" (the dialog's own reject).
void SaveLookDialog::keyPressEvent(QKeyEvent* event) {
    // Both the main Return key and the keypad Enter are caught here, before QDialog's
    // default-button handling. Every other key, Escape included, goes to QDialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        trySave();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vi::ui
