#pragma once

#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class AddMenu;
class MiniSlider;
class PlayButton;
class ToolButton;

// The strip under the player: quick edits at the playhead on the leading side (the "Add"
// menu, split, a frame back and forward), the playback controls between the playhead's time
// and the edited length in the middle, the preview volume and the timeline's zoom on the
// trailing side. It keeps nothing of its own: it shows the model and calls its operations.
// Its buttons never take the keyboard focus.
class TransportBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int barHeight = 62;
    // The timeline's zoom moves by this factor per press, between 1 and 24.
    static constexpr double zoomStep = 1.6;
    static constexpr double widestZoom = 1;
    static constexpr double deepestZoom = 24;
    // Below this the preview counts as muted.
    static constexpr double mutedVolume = 0.01;
    // "To the end" stops this much before the end, where play would start over.
    static constexpr double endMargin = 0.05;

    explicit TransportBar(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    AddMenu* addMenu() const { return add_; }
    ToolButton* splitButton() const { return split_; }
    ToolButton* frameBackButton() const { return frameBack_; }
    ToolButton* frameForwardButton() const { return frameForward_; }
    ToolButton* toStartButton() const { return toStart_; }
    PlayButton* playButton() const { return play_; }
    ToolButton* toEndButton() const { return toEnd_; }
    MiniSlider* volumeSlider() const { return volume_; }
    ToolButton* zoomOutButton() const { return zoomOut_; }
    ToolButton* zoomInButton() const { return zoomIn_; }
    // The speaker symbol shown beside the volume.
    QString speakerIcon() const;

    static double zoomedIn(double zoom);
    static double zoomedOut(double zoom);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ToolButton* addButton(const QString& icon, const QString& help);
    void refresh();
    void place();
    // The centre group's extent: the playhead's time, the three buttons, the length.
    double centreLeft() const;

    std::shared_ptr<EditorModel> model_;
    AddMenu* add_;
    ToolButton* split_;
    ToolButton* frameBack_;
    ToolButton* frameForward_;
    PlayButton* play_;
    ToolButton* toStart_;
    ToolButton* toEnd_;
    MiniSlider* volume_;
    ToolButton* zoomOut_;
    ToolButton* zoomIn_;
};

} // namespace vi::ui
