#include "VavodIdiriz/Inspector/FilmScroll.h"

#include "RecordCore/Editor/Film.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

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
    if (Film::active.load()) {
        // Placed by hand (placeContent): a layout would squeeze a panel taller than the window
        // down to the window's height.
        content_->setParent(this);
        content_->installEventFilter(this);
        return;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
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

QSize FilmScroll::sizeHint() const { return scroll_ != nullptr ? QWidget::sizeHint() : content_->sizeHint(); }

QSize FilmScroll::minimumSizeHint() const {
    return scroll_ != nullptr ? QWidget::minimumSizeHint() : QSize(content_->minimumSizeHint().width(), 0);
}

void FilmScroll::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (scroll_ == nullptr) placeContent();
}

bool FilmScroll::eventFilter(QObject* watched, QEvent* event) {
    // The panel's content changed what it needs (wallpapers arrived, a note grew).
    if (watched == content_ && event->type() == QEvent::LayoutRequest) placeContent();
    return QWidget::eventFilter(watched, event);
}

void FilmScroll::placeContent() {
    const int width = this->width();
    const int forWidth = content_->heightForWidth(width);
    const int height = forWidth >= 0 ? forWidth : content_->sizeHint().height();
    content_->setGeometry(0, 0, width, std::max(height, content_->minimumSizeHint().height()));
}

} // namespace vi::ui
