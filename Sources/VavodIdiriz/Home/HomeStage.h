#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace vi {
class AppModel;
class CameraPreview;
}

namespace vi::ui {

class CameraBubble;
class Overhang;
class PillButton;
class Spinner;
class Tween;

// The home screen's stage: a 16:9 card showing the live preview of what would be recorded (with
// the LIVE badge), else a panel with a small wheel while the first picture comes, else (no X11
// display to record) the card that says so and offers to look again. The camera bubble sits in
// its bottom-trailing corner while the camera is on, springing in and out as it turns on and off.
class HomeStage : public QWidget {
public:
    enum class State { live, waiting, noAccess };

    static constexpr int maxWidth = 760;
    static constexpr double cornerRadius = 14;
    static constexpr int bubbleSize = 112;
    static constexpr int bubbleInset = 18;
    static constexpr int badgeInset = 12;

    HomeStage(AppModel& model, CameraPreview& cameraPreview, QWidget* parent = nullptr);
    ~HomeStage() override;

    // What the stage shows; decided by the model's live preview and screen access alone.
    State state() const;
    static State stateFor(bool hasPicture, bool hasScreenAccess);

    QWidget* accessCard() const { return accessCard_; }
    PillButton* checkAgainButton() const { return checkAgain_; }
    CameraBubble* cameraBubble() const { return bubble_; }
    QWidget* spinner() const;
    // Where the picture (or the empty card) is drawn: 16:9 fitted and centred.
    QRectF cardRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();
    void paintBadge(QPainter& painter, const QRectF& card) const;
    // The picture fitted to the card once, so repaints of the window (the backdrop's steps,
    // the controls) only copy it.
    const QPixmap& fittedPicture(const QRectF& card);
    // The card in device pixels: the size the session is asked to make its pictures at.
    QSize pictureSize(const QRectF& card) const;

    AppModel& model_;
    QImage shown_; // the last picture, kept while it fades out
    QPixmap fitted_;
    qint64 fittedKey_ = 0; // the cache key of the picture fitted_ shows
    Tween* liveOpacity_;
    QWidget* accessCard_;
    PillButton* checkAgain_;
    Spinner* spinner_;
    CameraBubble* bubble_;
    Overhang* shadow_;
};

} // namespace vi::ui
