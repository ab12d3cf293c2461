#pragma once

#include "Platform/Desktop/Mailbox.h"
#include "VavodIdiriz/Theme/Appearance.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace vi {
class SerialWorker;
}

namespace vi::ui {

// The slowly drifting backdrop behind the home screen: the deepest ink with a blue glow and a
// violet glow whose places are pure functions of the clock, so every backdrop shows the same
// phase. While shown it moves on to the clock's time once a second; the picture of the next
// time is drawn on a thread of its own, and every repaint in between copies from the picture
// of the time shown.
class NightBackdrop : public QWidget {
public:
    // Seconds since 1 January 2001 UTC.
    using Clock = std::function<double()>;

    explicit NightBackdrop(QWidget* parent = nullptr);
    ~NightBackdrop() override;

    // The clock the glows follow (pictures and tests fix it).
    void setClock(Clock clock);
    static double referenceSeconds();

    // Paints the backdrop for a w x h area at time t in the appearance's colours. Any thread.
    static void paint(QPainter& painter, QSizeF size, double t, Appearance appearance);

    // Every view above the backdrop is translucent, so each step repaints the whole window.
    // The glows drift by about one colour level a second at most (the blue one's 0.2 opacity
    // × 255 over its 0.55 w radius, moving 0.12 w / 9 a second), so a step a second shows
    // every change that can be seen.
    static constexpr int stepMilliseconds = 1000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Shows the clock's time from the next paint on.
    void jumpToNow();
    // Draws the clock's time off the GUI thread, then shows it.
    void step();
    static QImage render(QSizeF area, double ratio, double t, Appearance appearance);

    Clock clock_;
    QTimer ticker_;
    double shownTime_ = 0;
    QImage picture_; // the backdrop at shownTime_ in pictureAppearance_, the widget's size
    Appearance pictureAppearance_ = Appearance::Dark;
    bool stepping_ = false;
    platform::Mailbox drawn_;
    std::unique_ptr<SerialWorker> painter_; // last: its drawing ends before the rest goes
};

} // namespace vi::ui
