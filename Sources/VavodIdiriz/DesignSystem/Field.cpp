/*
 * A single-line text field drawn as a rounded panel with a hairline border. Normally a frameless
 * QLineEdit sits inside it and reports each user edit, while the caller's setText() shows what it
 * stored. When film mode is on at construction, no line edit is made and paintEvent draws the
 * text, or the fainter placeholder, itself. Theme colours reach the line edit through its palette,
 * set up in the constructor and again on palette or style changes.
 */
#include "VavodIdiriz/DesignSystem/Field.h"

#include "RecordCore/Editor/Film.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace vi::ui {

namespace {

constexpr double fieldCornerRadius = 12;
constexpr int sidePadding = 14;

QFont fieldFont() { return Theme::font(13, Weight::Medium); }

} // namespace

Field::Field(const QString& placeholder, const QString& text, QWidget* parent)
    : QWidget(parent), placeholder_(placeholder), text_(text) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(placeholder);
    // Film mode is checked only here: if it is on, edit_ stays null for the widget's whole life,
    // and every later method must handle that.
    if (!Film::active.load()) {
        edit_ = new QLineEdit(text, this);
        edit_->setFrame(false);
        edit_->setPlaceholderText(placeholder);
        edit_->setFont(fieldFont());
        edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
        edit_->setAccessibleName(placeholder);
        // A long text shows its beginning until the user goes into it.
        edit_->setCursorPosition(0);
        // The layout's side margins match the inset paintEvent uses for the still text, so the
        // text sits in the same place in both modes.
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
        layout->addWidget(edit_);
        setFocusProxy(edit_);
        // QLineEdit emits textEdited only for user edits, not for setText, so storing and
        // re-emitting here cannot loop back through Field::setText.
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& edited) {
            text_ = edited;
            emit textEdited(edited);
        });
        applyColors();
    }
}

void Field::setText(const QString& text) {
    // An equal text returns at once, with no repaint and no touch to the line edit.
    if (text == text_) return;
    text_ = text;
    // Only a different text replaces the line's, so the caret stays where the user typed.
    if (edit_ != nullptr && edit_->text() != text) edit_->setText(text);
    update();
}

QSize Field::sizeHint() const { return {240, fieldHeight}; }

// Two paddings plus 20 for the text: 2 × 14 + 20 = 48 wide at the least.
QSize Field::minimumSizeHint() const { return {2 * sidePadding + 20, fieldHeight}; }

// The line edit draws no fill of its own; its text and placeholder follow the theme.
void Field::applyColors() {
    if (edit_ == nullptr) return;
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text.resolved());
    palette.setColor(QPalette::PlaceholderText, Theme::faint.resolved());
    palette.setColor(QPalette::Highlight, Theme::accentSoft.resolved());
    palette.setColor(QPalette::HighlightedText, Theme::text.resolved());
    edit_->setPalette(palette);
}

void Field::changeEvent(QEvent* event) {
    // Theme colours are resolved when applied, so they are applied again whenever the palette or
    // style changes.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) applyColors();
    QWidget::changeEvent(event);
}

void Field::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, fieldCornerRadius, Theme::panel.resolved());
    strokeInside(painter, bounds, fieldCornerRadius, Theme::line.resolved(), 1);
    if (edit_ == nullptr) {
        const bool empty = text_.isEmpty();
        drawText(painter, bounds.adjusted(sidePadding, 0, -sidePadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 empty ? placeholder_ : text_, fieldFont(), empty ? Theme::faint : Theme::text);
    }
}

} // namespace vi::ui
