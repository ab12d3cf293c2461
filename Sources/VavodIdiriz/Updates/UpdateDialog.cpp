/*
 * Builds the single update window: a logo mark beside a column holding the message, a progress
 * track and a detail line, with a row of buttons below. setStep replaces all of that from one Step
 * (texts, track state, buttons, the Escape action), then fits the height and focuses the primary
 * button. showStep does the same and also brings the window forward. setProgress changes only the
 * track and detail, so a download can advance without rebuilding its buttons. Escape reaches
 * reject(), which runs the step's onEscape; Return runs the saved primary action; the read-only
 * accessors report what is visible.
 */
#include "VavodIdiriz/Updates/UpdateDialog.h"

#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/ProgressTrack.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Theme/LogoMark.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayoutItem>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vi::app {

using namespace vi::ui;

namespace {

// Wide enough for "Vavod Idiriz 1.1 is available. You have 1.0." on one line; longer errors wrap.
constexpr int dialogWidth = 460;
constexpr int margin = 22;
constexpr double markSize = 34;
constexpr int markGap = 16;
constexpr int lineGap = 10;
constexpr int buttonsGap = 22;
constexpr int buttonSpacing = 10;
constexpr int buttonHeight = 34;

QFont messageFont() { return Theme::font(14, Weight::Semibold); }
QFont detailFont() { return Theme::mono(11.5, Weight::Medium); }

// The message's first line sits level with the middle of the mark, however many lines follow.
int firstLineInset() {
    // Measured once per call in the message font; with a 20-pixel line the inset is lround((34 -
    // 20) / 2) = 7, and a font taller than the mark clamps it to 0.
    const double lineHeight = textSize(QStringLiteral("Vavod Idiriz"), messageFont()).height();
    return std::max(0, static_cast<int>(std::lround((markSize - lineHeight) / 2)));
}

} // namespace

// buttons_ starts without a parent; addLayout at the end of the constructor makes it part of the
// dialog's layout tree.
UpdateDialog::UpdateDialog(QWidget* parent)
    : QDialog(parent), message_(new TextBlock(messageFont, Theme::text, this)), track_(new ProgressTrack(this)),
      detail_(new TextBlock(detailFont, Theme::dim, this)), buttons_(new QHBoxLayout) {
    setWindowTitle(QStringLiteral("Vavod Idiriz"));
    setObjectName(QStringLiteral("updateDialog"));
    message_->setObjectName(QStringLiteral("updateMessage"));
    detail_->setObjectName(QStringLiteral("updateDetail"));

    auto* text = new QVBoxLayout;
    text->setSpacing(lineGap);
    // The top inset lowers only the text column, so the first line of the message lines up with
    // the middle of the mark.
    text->setContentsMargins(0, firstLineInset(), 0, 0);
    text->addWidget(message_);
    text->addWidget(track_);
    text->addWidget(detail_);
    auto* row = new QHBoxLayout;
    row->setSpacing(markGap);
    // AlignTop keeps the mark at the top while a long message wraps onto more lines.
    row->addWidget(new LogoMark(markSize, this), 0, Qt::AlignTop);
    // Stretch 1 gives the text column all the width the mark does not use.
    row->addLayout(text, 1);
    buttons_->setSpacing(buttonSpacing);
    // The stretch comes before any button, so every button added later sits at the right edge.
    buttons_->addStretch();
    // Passing this installs the layout as the dialog's own, which fitHeight reaches through
    // layout().
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(buttonsGap);
    layout->addLayout(row);
    layout->addLayout(buttons_);
}

void UpdateDialog::setStep(Step step) {
    message_->setText(step.message);
    track_->setVisible(step.progress.has_value());
    if (step.progress) {
        // A negative progress keeps the track visible but busy rather than showing a fraction.
        if (*step.progress < 0) {
            track_->setBusy();
        } else {
            track_->setFraction(*step.progress);
        }
    }
    detail_->setText(step.detail);
    // An empty detail hides the line, so detail() returns empty and fitHeight leaves out its
    // space.
    detail_->setVisible(!step.detail.isEmpty());
    // Removing and hiding takes the old buttons out of the layout at once, while the deletion
    // waits for the event loop.
    for (PaintedControl* old : stepButtons_) {
        buttons_->removeWidget(old);
        old->hide();
        old->deleteLater(); // the press that chose this step may still be on its way out of it
    }
    stepButtons_.clear();
    // Cleared first, so a step with no primary button leaves Return doing nothing.
    primaryAction_ = nullptr;
    PaintedControl* primary = nullptr;
    for (const Button& spec : step.buttons) {
        PaintedControl* button = nullptr;
        if (spec.primary) {
            auto* accent = new AccentButton(spec.text, buttonHeight, this);
            // The action is copied into the lambda, so it outlives the Step; the this context
            // drops the connection along with the dialog.
            connect(accent, &AccentButton::clicked, this, [action = spec.action] { action(); });
            button = accent;
            primary = accent;
            // With more than one primary button, the last one gets both the focus and Return.
            primaryAction_ = spec.action;
        } else {
            auto* quiet = new QuietButton(spec.text, buttonHeight, this);
            quiet->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            connect(quiet, &QuietButton::clicked, this, [action = spec.action] { action(); });
            button = quiet;
        }
        buttons_->addWidget(button);
        button->show(); // children added to a shown window stay hidden otherwise
        stepButtons_.push_back(button);
    }
    // An empty onEscape makes reject() fall back to QDialog::reject, which hides the window.
    onEscape_ = std::move(step.onEscape);
    // Runs after the texts and buttons are in place, so the new height counts them.
    fitHeight();
    if (primary != nullptr) {
        // Return presses it; focus that did not come from the keyboard shows no ring.
        primary->setFocus(Qt::OtherFocusReason);
    }
}

void UpdateDialog::showStep(Step step) {
    setStep(std::move(step));
    show();
    raise();
    activateWindow();
}

void UpdateDialog::setProgress(double fraction, const QString& detail) {
    track_->setFraction(fraction);
    track_->show();
    detail_->setText(detail);
    detail_->show();
}

QString UpdateDialog::message() const { return message_->text(); }

// isVisibleTo works even while the dialog itself is hidden, as it is when setStep fills it for
// pictures.
QString UpdateDialog::detail() const { return detail_->isVisibleTo(this) ? detail_->text() : QString(); }

bool UpdateDialog::showsProgress() const { return track_->isVisibleTo(this); }

double UpdateDialog::progress() const { return track_->fraction(); }

// Compares each current button's accessibleName with text.
PaintedControl* UpdateDialog::button(const QString& text) const {
    for (PaintedControl* candidate : stepButtons_) {
        if (candidate->accessibleName() == text) {
            return candidate;
        }
    }
    return nullptr;
}

// The window is as wide as the texts want and exactly as tall as the step's lines.
void UpdateDialog::fitHeight() {
    // Invalidate and activate make the layout take in the widgets shown or hidden just before;
    // height-for-width lets wrapped text add lines at the fixed 460-pixel width.
    layout()->invalidate();
    layout()->activate();
    const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(dialogWidth)
                                                      : layout()->totalSizeHint().height();
    // A fixed size keeps the window from being resized away from the fitted height.
    setFixedSize(dialogWidth, height);
}

void UpdateDialog::reject() {
    if (onEscape_) {
        // The step's way out decides what happens; it hides or changes the window itself.
        auto escape = onEscape_;
        escape();
        return;
    }
    QDialog::reject();
}

void UpdateDialog::keyPressEvent(QKeyEvent* event) {
    // Only an unmodified Return or Enter is handled here, and it is accepted even with no primary
    // action so the base dialog does not act on it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        if (primaryAction_) {
            // Copied for the same reason as in reject: the action may replace primaryAction_
            // through setStep.
            auto action = primaryAction_;
            action();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void UpdateDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Fills the whole window with the theme's surface colour.
    painter.fillRect(rect(), Theme::surface.resolved());
}

} // namespace vi::app
