#pragma once

#include "VavodIdiriz/Timeline/DragOrigin.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <string>

class QScrollArea;

namespace vi {
class EditorModel;
}

namespace vi::ui {

namespace timeline {
class ActionBar;
class LaneStack;
} // namespace timeline

// The timeline under the editor's stage: a painted column of lane labels and, beside it, the
// lane stack (ruler, clip, speed and zoom lanes, range highlight, playhead) in a horizontal
// scroll area, with the range action bar floating above. It owns the one scale of all of them
// and the state that drags hold it with.
class TimelineEditor : public QWidget {
    Q_OBJECT

public:
    using DragOrigin = timeline::DragOrigin;

    explicit TimelineEditor(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);
    ~TimelineEditor() override;

    // True (the default): the lanes scroll sideways while the zoom is above 1. False (the film's
    // pictures): they are laid out directly and never scroll.
    void setScrolls(bool scrolls);
    bool scrolls() const { return scrolls_; }

    // Points per second of output in effect, frozen or not, and the lanes' width.
    double pps() const { return pps_; }
    double contentWidth() const { return contentWidth_; }
    const std::optional<double>& frozenPPS() const { return frozenPPS_; }
    const std::optional<DragOrigin>& origin() const { return origin_; }

    // The first change of a drag with `key` takes its origin (a change with the key in effect
    // keeps it); `freeze` also holds the scale until the drag ends.
    const DragOrigin& holdOrigin(const std::string& key, double a, double b, bool freeze);
    // The drag's end: the origin goes, and with `thaw` the scale follows the width again.
    void releaseOrigin(bool thaw);

    timeline::LaneStack* laneStack() const { return lanes_; }
    timeline::ActionBar* actionBar() const { return bar_; }
    // The lane stack's origin (x = output time 0, y = the ruler's top) in this widget, where the
    // lanes are drawn now.
    QPointF laneOrigin() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();
    void placeActionBar();

    std::shared_ptr<EditorModel> model_;
    bool scrolls_ = true;
    std::optional<double> frozenPPS_;
    std::optional<DragOrigin> origin_;
    double pps_ = 1;
    double contentWidth_ = 0;
    QScrollArea* scroll_ = nullptr;
    QWidget* plainArea_ = nullptr; // holds the lanes when they do not scroll
    timeline::LaneStack* lanes_ = nullptr;
    timeline::ActionBar* bar_ = nullptr;
};

} // namespace vi::ui
