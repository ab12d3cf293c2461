#pragma once

#include "VavodIdiriz/Theme/Motion.h"

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

#include <memory>

namespace vi {
class EditorModel;
}

namespace vi::ui {

class PlayerSurface;

// The stage's middle: the player surface fitted to the output format's proportions, centred
// with 32 points free on either side and a soft shadow beneath. The whole area, margins
// included, is one hit area: a click anywhere in it plays or pauses, and takes the keyboard
// focus back from the inspector so the arrows step frames again. In the film mode a frozen
// still is drawn in the player's place as a plain picture.
class PlayerArea : public QWidget {
public:
    static constexpr int sideMargin = 32;
    static constexpr double shadowOpacity = 0.42;
    static constexpr double shadowRadius = 30;
    static constexpr double shadowDrop = 16;
    // A change of output format moves the picture to its new proportions on this spring.
    static constexpr Spring formatSpring{0.42, 0.86};

    explicit PlayerArea(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);

    PlayerSurface* surface() const { return surface_; }
    // Canvas width over height of the project's format (16:9 for a format that names none).
    double aspect() const;
    // The proportions shown now: on their way to `aspect()` while a format change animates.
    double shownAspect() const { return shownAspect_; }
    // Where the picture lies in this area.
    QRectF pictureRect() const;
    // Whether the film's still is drawn in place of the surface.
    bool showsFilmStill() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void relayout();
    void followFormat();

    std::shared_ptr<EditorModel> model_;
    PlayerSurface* surface_;
    bool pressed_ = false;
    double shownAspect_;
    double fromAspect_;
    double targetAspect_;
    QVariantAnimation aspectMotion_; // 0 to 1 in seconds of the spring
};

} // namespace vi::ui
