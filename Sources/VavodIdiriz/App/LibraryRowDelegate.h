#pragma once

#include <QStyledItemDelegate>

namespace vi::app {

class LibraryView;

// Paints one recording: its thumbnail (a placeholder until it is made), its folder name and its
// duration, in the library view's colours.
class LibraryRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int rowHeight = 76;
    static constexpr QSize thumbnailBox{104, 65}; // the 320×200 thumbnail's aspect

    LibraryRowDelegate(const LibraryView* view, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const LibraryView* view_;
};

} // namespace vi::app
