#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QImage>

namespace vi::ui {

// The Background panel's image tile: the chosen image (or an invitation to choose one) on a
// dashed card that opens the file dialog when clicked and takes a local image file dropped on
// it. While a chosen file is being copied it says so.
class ImageDropTile : public PaintedControl {
    Q_OBJECT

public:
    static constexpr double verticalPadding = 22;
    static constexpr double previewHeight = 120;
    static constexpr double spacing = 8;
    static constexpr double iconSize = 22;

    explicit ImageDropTile(QWidget* parent = nullptr);

    // The preview of the image in use, or a null image for the empty state.
    void setPreview(const QImage& preview);
    bool showsPreview() const { return !preview_.isNull(); }
    void setCopying(bool copying);
    bool isCopying() const { return copying_; }
    // The line under the picture.
    QString caption() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void clicked();
    void fileDropped(const QString& path);

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int naturalHeight() const;

    QImage preview_;
    bool copying_ = false;
};

} // namespace vi::ui
