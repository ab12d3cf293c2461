#pragma once

#include "RecordCore/Documents/Uuid.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

// The zoom panel's still of the recording with the zoom's view window over it: outside the
// window the still is dimmed. A press or drag aims the zoom at the point under the pointer (one
// undo step per drag). The still is kept uncropped and cropped as it is painted, so a change of
// the crop shows at once; the view keeps the cropped frame's aspect (height for width).
class AimView : public QWidget {
public:
    static constexpr double cornerRadius = 8;
    static constexpr double dimming = 0.45;
    static constexpr double outlineWidth = 2;
    static constexpr double outlineRadius = 4;

    AimView(std::shared_ptr<EditorModel> model, const Uuid& block, QWidget* parent = nullptr);

    void setBlock(const Uuid& block);
    // The uncropped still of the recording; a null image shows the panel fill.
    void setStill(QImage still);
    bool hasStill() const { return !still_.isNull(); }
    // Where the window is drawn now, in the view's coordinates.
    QRectF windowRect() const;
    // The height of the aimed frame at the view's width.
    double frameHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double aspect() const;
    void aimAt(QPointF point);

    std::shared_ptr<EditorModel> model_;
    Uuid block_;
    QImage still_;
    bool aiming_ = false;
};

} // namespace vi::ui
