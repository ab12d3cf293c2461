#pragma once

#include <QWidget>

namespace vi::ui {

// The Smart edits panel's box of figures: how long the recording is, how long the edited video
// is, how many waits play fast and how many camera moves the plan makes.
class AutoStats : public QWidget {
public:
    static constexpr int height = 62;

    explicit AutoStats(QWidget* parent = nullptr);

    void set(double recorded, double video, int waits, int moves);

    QString recordedText() const { return recorded_; }
    QString videoText() const { return video_; }
    QString waitsText() const { return waits_; }
    QString movesText() const { return moves_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString recorded_;
    QString video_;
    QString waits_;
    QString moves_;
};

// "1 wait", "0 waits", "7 camera moves": a count and its noun, plural unless it is one.
QString counted(int count, const QString& noun);

} // namespace vi::ui
