#include "VavodIdiriz/Inspector/FilmScroll.h"

#include "VavodIdiriz/App/FilmMode.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vi::ui {

namespace {

// What the scroll view holds: the content, sized by the height its layout needs at the view's
// width. A wrapped note's least height is the one it has at its narrowest, and a layout passes
// its children's least heights on as its own, so a panel that fitted scrolled into empty space;
// here the least height is left to the layout's height for the width.
class FittedColumn final : public QWidget {
public:
    explicit FittedColumn(QWidget* content) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->setSizeConstraint(QLayout::SetNoConstraint);
        column->addWidget(content);
    }

    QSize minimumSizeHint() const override {
        const QSize least = QWidget::minimumSizeHint();
        return layout()->hasHeightForWidth() ? QSize(least.width(), 0) : least;
    }
};

} // namespace

FilmScroll::FilmScroll(QWidget* content, QWidget* parent) : QWidget(parent), content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (app::Film::active()) {
        column->addWidget(content_);
        column->addStretch(1);
        return;
    }
    scroll_ = new QScrollArea;
    auto* fitted = new FittedColumn(content_);
    fitted->setAutoFillBackground(false);
    scroll_->setWidget(fitted);
    scroll_->setWidgetResizable(true);
    // The panel column's fill shows through; the scroll area would paint the palette's.
    content_->setAutoFillBackground(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Tab goes from the rail straight to the panel's first control; the view still scrolls
    // to whichever control takes focus.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    column->addWidget(scroll_);
}

} // namespace vi::ui
