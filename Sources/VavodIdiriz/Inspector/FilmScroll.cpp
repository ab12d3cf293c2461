#include "VavodIdiriz/Inspector/FilmScroll.h"

#include "VavodIdiriz/App/FilmMode.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vi::ui {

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
    scroll_->setWidget(content_);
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
