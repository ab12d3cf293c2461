/*
 * Builds the library screen as a stacked layout holding the recordings list and an empty-state
 * label, and switches between them whenever the model resets or gains or loses rows. setColours
 * keeps the colours in the view and pushes them into the palettes of the widget, the list and the
 * label. The row delegate reads them back when it paints. The widget fills its own background in
 * paintEvent, so that colour shows around the margins.
 */
#include "VavodIdiriz/App/LibraryView.h"

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/LibraryRowDelegate.h"
#include "VavodIdiriz/Theme/Fonts.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vi::app {

namespace {

constexpr int margin = 24;
constexpr double emptyTextSize = 15;

} // namespace

LibraryColours LibraryColours::dark() {
    // Values are given in the struct's field order: background, row, text, dim, placeholder.
    return {QColor(0x14, 0x15, 0x1a), QColor(0x1e, 0x20, 0x27), QColor(0xec, 0xed, 0xf2), QColor(0x9a, 0x9d, 0xab),
            QColor(0x2a, 0x2d, 0x36)};
}

LibraryColours LibraryColours::light() {
    return {QColor(0xf4, 0xf4, 0xf7), QColor(0xff, 0xff, 0xff), QColor(0x1a, 0x1b, 0x22), QColor(0x5c, 0x60, 0x6e),
            QColor(0xdf, 0xe1, 0xe8)};
}

QString minutesAndSeconds(double seconds) {
    // Negative, zero, NaN and infinite inputs all show as "0:00". Fractions are dropped, not
    // rounded, so 59.9 gives "0:59" and 125.4 gives "2:05".
    const long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString LibraryView::emptyText(const std::filesystem::path& root) {
    return QStringLiteral("No recordings yet. They will be kept in ") + QString::fromStdString(root.string());
}

LibraryView::LibraryView(RecordingListModel* model, std::filesystem::path root, QWidget* parent)
    : QWidget(parent), model_(model), list_(new QListView(this)), empty_(new QLabel(emptyText(root), this)),
      stack_(new QStackedLayout) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->addLayout(stack_);
    setObjectName(QStringLiteral("library"));
    list_->setObjectName(QStringLiteral("recordings"));
    list_->setModel(model_);
    // The delegate is parented to the list so it is deleted with it. It keeps a pointer back to
    // this view to fetch the current colours.
    list_->setItemDelegate(new LibraryRowDelegate(this, list_));
    list_->setFrameShape(QFrame::NoFrame);
    // Uniform sizes let the list take the delegate's fixed sizeHint from one row instead of asking
    // every row.
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSpacing(4);
    empty_->setObjectName(QStringLiteral("empty"));
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    empty_->setFont(ui::Fonts::font(raster::InterfaceFamily::Words, emptyTextSize, QFont::Medium));
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    // Only changes in row count are connected, since only they can switch between the list and the
    // empty text.
    connect(model_, &QAbstractItemModel::modelReset, this, &LibraryView::refresh);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &LibraryView::refresh);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &LibraryView::refresh);
    // Applies the default dark colours from the member initialiser to the palettes before the
    // first show.
    setColours(colours_);
    refresh();
}

void LibraryView::setColours(const LibraryColours& colours) {
    colours_ = colours;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colours.background);
    palette.setColor(QPalette::Base, colours.background);
    palette.setColor(QPalette::WindowText, colours.dim);
    palette.setColor(QPalette::Text, colours.text);
    setPalette(palette);
    list_->setPalette(palette);
    // With no automatic fill, the view's own background shows through the gaps that setSpacing
    // leaves and around the rows' rounded corners.
    list_->viewport()->setAutoFillBackground(false);
    empty_->setPalette(palette);
    update();
}

// The cast gives the conditional's two operands one type, since QLabel* and QListView* differ.
void LibraryView::refresh() { stack_->setCurrentWidget(model_->rowCount() == 0 ? static_cast<QWidget*>(empty_) : list_); }

void LibraryView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), colours_.background);
}

} // namespace vi::app
