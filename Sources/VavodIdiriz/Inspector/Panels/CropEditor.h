#pragma once

#include "RecordCore/Documents/NRect.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QImage>
#include <QPointF>

#include <memory>
#include <optional>

namespace vi {
class EditorModel;
}

namespace vi::ui {

// A still of the recording with the crop over it: outside the crop the still is dimmed, the crop
// has a white border and a handle on each corner. Dragging inside the crop moves it, dragging a
// handle resizes it; the arrow keys move it by 1 % of the frame (10 % with Shift) and resize it
// from its bottom-right corner with Alt. Every drag or held key is one undo step. The view keeps
// the source's aspect (height for width) and always shows the stored crop, not the pointer.
//
// A source without a usable size shows a 16:9 placeholder that neither drags nor keys change.
class CropEditor : public PaintedControl {
public:
    static constexpr double cornerRadius = 8;
    static constexpr double dimming = 0.55;
    static constexpr double borderWidth = 1.5;
    static constexpr double handleSize = 12;
    // A drag starts once the pointer has gone this far from the press.
    static constexpr double dragThreshold = 10;
    // Key steps, as fractions of the frame.
    static constexpr double keyStep = 0.01;
    static constexpr double bigKeyStep = 0.1;
    // The still's box and how far before the asked time its frame may lie, in seconds.
    static constexpr int stillWidth = 800;
    static constexpr int stillHeight = 600;
    static constexpr double stillTolerance = 0.1;
    // The still shows the middle of short recordings and this moment of longer ones.
    static constexpr double latestStill = 2.0;

    explicit CropEditor(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    // Whether the source has a size to crop; without one the editor is a placeholder.
    bool editable() const;
    bool hasStill() const { return !still_.isNull(); }
    // The crop drawn now (the whole frame without a crop), in the view's coordinates.
    QRectF cropRect() const;
    // The centre of corner handle `index` (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
    QPointF handleCenter(int index) const;
    // The moment of the recording the still shows, in seconds.
    static double stillTime(double duration);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // What a press landed on: a handle's index, the crop itself, or nothing.
    static constexpr int onCrop = -1;
    static constexpr int onNothing = -2;

    double aspect() const;
    NRect shown() const;
    int target(QPointF point) const;
    void dragTo(QPointF point);
    void loadStill();

    std::shared_ptr<EditorModel> model_;
    QImage still_;
    int grabbed_ = onNothing;
    QPointF pressPoint_;
    // The crop when the drag in progress began; none between drags.
    std::optional<NRect> start_;
};

} // namespace vi::ui
