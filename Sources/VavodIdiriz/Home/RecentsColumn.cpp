/*
 * Shows the recordings model as a column of rows, or as an empty page when there are none,
 * switching between them with a stacked layout. rebuild runs on every model reset, insertion and
 * removal. It reuses rows whose folder matches, so their loaded thumbnails and lengths survive.
 * dataChanged only pushes the changed rows' thumbnail and length into the existing rows. Scrolling
 * and resizing ask the model to load previews for the rows in sight first. Row actions come out as
 * the column's own signals, and Show in Files goes to the replaceable revealer.
 */
#include "VavodIdiriz/Home/RecentsColumn.h"

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/DesignSystem/FilesNotice.h"
#include "VavodIdiriz/DesignSystem/SectionLabel.h"
#include "VavodIdiriz/Home/RecentRow.h"
#include "VavodIdiriz/Home/RecentsColumnParts.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace vi::ui {

namespace {

constexpr int columnPadding = 20;
constexpr int columnSpacing = 12;
constexpr int emptySpacing = 14;
constexpr int emptyTopPadding = 6;
constexpr int spacingBetweenRows = 4;
constexpr double wellOpacity = 0.35;
// On the light backdrop the glows darken the column enough to take its faint texts (the heading,
// the lengths) below their contrast floor; a denser well keeps them legible.
constexpr double lightWellOpacity = 0.85;
// The rule between the home screen's main area and the column.
constexpr int ruleWidth = 1;

} // namespace

QString RecentsColumn::emptyText(const std::filesystem::path& root) {
    // A root with a trailing separator has no filename. Its parent_path drops the separator, so
    // "/data/Videos/Clips/" still names "Videos › Clips".
    const std::filesystem::path folder = root.has_filename() ? root : root.parent_path();
    return QStringLiteral("Your recordings land here, in %1 \u203A %2.")
        .arg(QString::fromStdString(folder.parent_path().filename().string()),
             QString::fromStdString(folder.filename().string()));
}

RecentsColumn::RecentsColumn(RecordingListModel* model, std::filesystem::path root, QWidget* parent)
    : QWidget(parent), model_(model), reveal_([this](const std::filesystem::path& video) { showInFiles(window(), {video}); }), openVideo_(new OpenVideoButton),
      emptyPage_(new QWidget), sample_(new SampleCard), scroll_(new QScrollArea), list_(new QVBoxLayout),
      pages_(new QStackedLayout) {
    setObjectName(QStringLiteral("recents"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(columnPadding, columnPadding, columnPadding, columnPadding);
    column->setSpacing(columnSpacing);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new SectionLabel(QStringLiteral("Recordings")));
    header->addStretch(1);
    header->addWidget(openVideo_);
    column->addLayout(header);

    auto* empty = new QVBoxLayout(emptyPage_);
    empty->setContentsMargins(0, emptyTopPadding, 0, 0);
    empty->setSpacing(emptySpacing);
    empty->addWidget(new WrappedNote(emptyText(root)));
    empty->addWidget(sample_);
    empty->addStretch(1);

    auto* rows = new QWidget;
    rows->setLayout(list_);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(spacingBetweenRows);
    // The trailing stretch keeps the rows packed at the top. Rows are inserted before it by index.
    list_->addStretch(1);
    scroll_->setWidget(rows);
    // Resizable, so the rows widget follows the viewport's width and long titles are cut instead
    // of scrolling sideways.
    scroll_->setWidgetResizable(true);
    // The scroll area makes its widget paint the palette's fill; the column's well shows instead.
    rows->setAutoFillBackground(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);

    pages_->addWidget(emptyPage_);
    pages_->addWidget(scroll_);
    column->addLayout(pages_, 1);

    // The cast is needed because openVideo_ is stored as a PaintedControl, while clicked is
    // declared on OpenVideoButton.
    connect(static_cast<OpenVideoButton*>(openVideo_), &OpenVideoButton::clicked, this,
            &RecentsColumn::openFileRequested);
    connect(sample_, &SampleCard::clicked, this, &RecentsColumn::openSampleRequested);
    // Resets, insertions and removals all change which rows exist, so each one runs a full
    // rebuild.
    connect(model_, &QAbstractItemModel::modelReset, this, &RecentsColumn::rebuild);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &RecentsColumn::rebuild);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &RecentsColumn::rebuild);
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { refreshPreviews(first.row(), last.row()); });
    // Scrolling, and the list or the column changing height, bring other rows into sight.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &RecentsColumn::loadVisibleFirst);
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &RecentsColumn::loadVisibleFirst);
    // The first rebuild picks the page and fills the list before the column is shown.
    rebuild();
}

void RecentsColumn::setRevealer(std::function<void(const std::filesystem::path&)> reveal) { reveal_ = std::move(reveal); }

bool RecentsColumn::showsList() const { return pages_->currentWidget() == scroll_; }

QWidget* RecentsColumn::openVideoButton() const { return openVideo_; }

QWidget* RecentsColumn::sampleCard() const { return sample_; }

RecentRow* RecentsColumn::makeRow(const Recording& recording) {
    auto* row = new RecentRow(recording);
    // The row's recording is read when the user acts, so a row kept across a reload acts on
    // the recording it shows now.
    connect(row, &RecentRow::openRequested, this, [this, row] { emit openRequested(row->recording()); });
    connect(row, &RecentRow::trashRequested, this, [this, row] { emit trashRequested(row->recording()); });
    connect(row, &RecentRow::showInFilesRequested, this, [this, row] {
        // An empty revealer makes Show in Files do nothing.
        if (reveal_) {
            reveal_(row->recording().video);
        }
    });
    return row;
}

void RecentsColumn::rebuild() {
    // Old rows are keyed by folder, so a recording that moved to another index still finds its
    // row.
    std::map<std::filesystem::path, RecentRow*> kept;
    for (RecentRow* row : rows_) {
        // Rows are taken out of the layout but kept alive, so they can be reinserted in the
        // model's new order.
        list_->removeWidget(row);
        kept.emplace(row->recording().folder, row);
    }
    rows_.clear();
    for (const Recording& recording : model_->recordings()) {
        RecentRow* row = nullptr;
        // The match is erased, so a second recording with the same folder gets a new row instead
        // of sharing one.
        if (auto found = kept.find(recording.folder); found != kept.end()) {
            row = found->second;
            kept.erase(found);
            // Refreshes the title for the recording's current data.
            row->setRecording(recording);
        } else {
            row = makeRow(recording);
        }
        // Inserting at the current count puts the row after those already placed and before the
        // trailing stretch.
        list_->insertWidget(static_cast<int>(rows_.size()), row);
        rows_.push_back(row);
    }
    for (auto& [folder, row] : kept) {
        // Rows no longer in the model are hidden now and deleted once control returns to the event
        // loop.
        row->hide();
        row->deleteLater();
    }
    // Tab follows the list's order.
    QWidget* previous = openVideo_;
    for (RecentRow* row : rows_) {
        // Chains the tab order from the Open a video button through every row in turn.
        setTabOrder(previous, row);
        previous = row;
    }
    if (!rows_.empty()) {
        // Loads each row's thumbnail and length from the model at its new index. Empty values are
        // ignored, so a reused row keeps what it had already loaded.
        refreshPreviews(0, static_cast<int>(rows_.size()) - 1);
    }
    pages_->setCurrentWidget(rows_.empty() ? emptyPage_ : static_cast<QWidget*>(scroll_));
    // The rows in sight may have changed, so their previews are requested again.
    loadVisibleFirst();
}

void RecentsColumn::refreshPreviews(int first, int last) {
    // Clamps the range to 0 and to the number of rows the column holds.
    for (int row = std::max(0, first); row <= last && row < static_cast<int>(rows_.size()); ++row) {
        const QModelIndex index = model_->index(row);
        rows_[static_cast<std::size_t>(row)]->setThumbnail(
            model_->data(index, RecordingListModel::ThumbnailRole).value<QImage>());
        rows_[static_cast<std::size_t>(row)]->setDuration(
            model_->data(index, RecordingListModel::DurationRole).toDouble());
    }
}

void RecentsColumn::loadVisibleFirst() {
    // The scroll bar's value is the viewport's offset into the list, so top and bottom bound the
    // visible part of the list.
    const int top = scroll_->verticalScrollBar()->value();
    const int bottom = top + scroll_->viewport()->height();
    // Rows are laid out top to bottom: the first in sight is the first whose bottom is below
    // the viewport's top.
    const auto first = std::partition_point(rows_.begin(), rows_.end(),
                                            [&](const RecentRow* row) { return row->geometry().bottom() < top; });
    auto last = first;
    // A row of zero height also ends the range.
    while (last != rows_.end() && (*last)->geometry().top() <= bottom && (*last)->height() > 0) {
        ++last;
    }
    // Rows 3 to 6 in sight give loadFirst(3, 6). When no row is in sight, nothing is requested.
    if (last != first) {
        model_->loadFirst(static_cast<int>(first - rows_.begin()), static_cast<int>(last - rows_.begin()) - 1);
    }
}

void RecentsColumn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The well is drawn at 0.85 opacity on the light appearance and at 0.35 otherwise.
    painter.fillRect(rect(), Theme::well.withOpacity(Theme::appearance() == Appearance::Light ? lightWellOpacity
                                                                                                : wellOpacity));
    // A one-pixel rule at the left edge separates the column from the main area.
    painter.fillRect(QRect(0, 0, ruleWidth, height()), Theme::line.resolved());
}

} // namespace vi::ui
