/*
 * Shows either an accent button or, while captions are being worked on, a painted row with a
 * progress ring and a percentage, with a red failure line beneath. setState reads the CaptionState
 * variant and chooses which parts are visible. The row is given a pointer to listening_ when it is
 * built, so setState has to store the new text before it asks the row to repaint. Button clicks
 * are passed on as the control's own clicked signal.
 */
#include "VavodIdiriz/Inspector/Panels/GenerateControl.h"

#include "RecordCore/Editor/EditorState.h"
#include "VavodIdiriz/DesignSystem/AccentButton.h"
#include "VavodIdiriz/DesignSystem/TextBlock.h"
#include "VavodIdiriz/Inspector/Panels/ProgressRing.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double generateCornerRadius = 12;
constexpr int sidePadding = 14;
constexpr int ringGap = 10;
constexpr int messageGap = 8;

QFont listeningFont() { return Theme::font(13, Weight::Semibold); }

// The working row: painted, not clickable; the ring sits at its left.
class ListeningRow : public QWidget {
public:
    ListeningRow(ProgressRing* ring, const QString* text) : text_(text) {
        setFixedHeight(GenerateControl::rowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        ring->setParent(this);
        // The ring is placed inside the row: 14 px from the left edge and centred vertically, so
        // (44 - 18) / 2 = 13 px down.
        ring->move(sidePadding, (GenerateControl::rowHeight - ProgressRing::side) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF face = rect();
        fillContinuous(painter, face, generateCornerRadius, Theme::accentFaint.resolved());
        strokeInside(painter, face, generateCornerRadius, Theme::accentSoft.resolved(), 1);
        // The text starts just past the ring: 14 + 18 + 10 = 42 px from the left edge.
        const double left = sidePadding + ProgressRing::side + ringGap;
        drawText(painter, QRectF(left, 0, face.width() - left - sidePadding, face.height()), Qt::AlignLeft | Qt::AlignVCenter, *text_,
                 listeningFont(), Theme::text);
    }

private:
    const QString* text_;
};

} // namespace

QString listeningText(double fraction) {
    // The fraction is clamped and then floored. For example, 0.427 becomes 42, 1.3 becomes 100,
    // and -0.2 becomes 0.
    const int percent = int(std::floor(std::clamp(fraction, 0.0, 1.0) * 100));
    return QStringLiteral("Listening… %1%").arg(percent);
}

GenerateControl::GenerateControl(QWidget* parent) : QWidget(parent) {
    button_ = new AccentButton(QStringLiteral("Generate captions"), buttonHeight);
    button_->setIcon(QStringLiteral("sparkles"));
    button_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    failure_ = new TextBlock([] { return Theme::font(12, Weight::Medium); }, Theme::red);
    ring_ = new ProgressRing;
    row_ = new ListeningRow(ring_, &listening_);
    // A signal-to-signal connection, so owners connect to the control and never to the button.
    connect(button_, &AccentButton::clicked, this, &GenerateControl::clicked);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(messageGap);
    column->addWidget(button_);
    column->addWidget(failure_);
    column->addWidget(row_);
}

void GenerateControl::setState(const CaptionState& state, bool hasCaptions) {
    const auto* working = std::get_if<CaptionState::Working>(&state.value);
    const auto* failed = std::get_if<CaptionState::Failed>(&state.value);
    // The label tracks hasCaptions in every state, even while the button is hidden, so it is
    // correct when the button shows again.
    button_->setLabel(hasCaptions ? QStringLiteral("Generate again") : QStringLiteral("Generate captions"));
    // Exactly one of the button and the progress row is visible at any time.
    button_->setVisible(working == nullptr);
    row_->setVisible(working != nullptr);
    // The ring and the text change only while working, so outside that state they keep their last
    // values until they are next shown.
    if (working != nullptr) {
        ring_->setProgress(working->fraction);
        listening_ = listeningText(working->fraction);
        row_->update();
    }
    // The message is cleared when the state is not Failed, so an old reason never stays behind a
    // hidden block.
    failure_->setText(failed != nullptr ? QString::fromStdString(failed->message) : QString());
    failure_->setVisible(failed != nullptr);
}

// isHidden reflects only this block's own hide or show, so the result does not depend on whether
// the control itself is on screen.
TextBlock* GenerateControl::failure() const { return failure_->isHidden() ? nullptr : failure_; }

} // namespace vi::ui
