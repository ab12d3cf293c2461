#pragma once

#include "RecordCore/Documents/TimeRange.h"
#include "VavodIdiriz/Theme/Shadows.h"

#include <QWidget>

#include <memory>
#include <optional>

class QMenu;

namespace vi {
class EditorModel;
}

namespace vi::ui::timeline {

class ActionChip;
class IconButton;

// The bar over a selected range: its length as it plays now, and real buttons to delete it,
// speed it up (a menu of 2× to 32×), zoom into it, play it in real time, or close the bar. The
// widget leaves room around the bar for its shadow; presses there reach the lanes beneath.
class ActionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr double barHeight = 36;
    static constexpr double inset = 4;
    static constexpr double spacing = 6;
    static constexpr double lengthInset = 6;
    // The speeds of the "Faster" menu.
    static constexpr double speeds[] = {2, 4, 8, 16, 32};

    ActionBar(std::shared_ptr<EditorModel> model, QWidget* lanes, QWidget* parent = nullptr);

    // Shows the bar for a range `outputLength` seconds long as it plays now.
    void setRange(TimeRange range, double outputLength);
    // The bar itself (without its shadow's room), in this widget's coordinates.
    QRectF barRect() const;
    // Where the bar's centre goes: the widget is placed around it.
    void centreOn(QPointF centre);

    ActionChip* deleteChip() const { return delete_; }
    ActionChip* fasterChip() const { return faster_; }
    ActionChip* zoomChip() const { return zoom_; }
    ActionChip* realTimeChip() const { return realTime_; }
    IconButton* closeButton() const { return close_; }
    QMenu* fasterMenu() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void layoutButtons();
    // Sends a press that missed the bar, and what follows it, to the lanes.
    bool forward(QMouseEvent* event);
    static Shadow shadow();

    std::shared_ptr<EditorModel> model_;
    QWidget* lanes_;
    TimeRange range_;
    QString length_;
    bool forwarding_ = false;
    ActionChip* delete_;
    ActionChip* faster_;
    ActionChip* zoom_;
    ActionChip* realTime_;
    IconButton* close_;
};

} // namespace vi::ui::timeline
