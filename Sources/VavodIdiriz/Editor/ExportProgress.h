#pragma once

#include <QWidget>

namespace vi::ui {

class ProgressTrack;

// The export control's face while a run goes: "Exporting " and the format being written, a
// slim bar and the whole percent done. A new fraction repaints the bar and the percent only.
// While the run waits for another export of its file, it says so in place of all three.
class ExportProgress : public QWidget {
public:
    static constexpr int trackWidth = 140;
    static constexpr int trackHeight = 5;
    static constexpr int percentWidth = 36;

    explicit ExportProgress(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    // The file whose other export the run waits for; empty: it waits for none.
    void setWaitingFor(const QString& file);
    // Drawn clamped into 0...1; anything not a number counts as 0.
    void setFraction(double fraction);

    QString text() const;
    QString percentText() const;
    ProgressTrack* track() const { return track_; }

    // The whole percent of a fraction, rounded down ("99%" at 0.999, "100%" only at 1).
    static QString percent(double fraction);

private:
    void showText();

    class Text;
    QString format_;
    QString waitingFor_;
    Text* label_;
    ProgressTrack* track_;
    Text* percent_;
};

} // namespace vi::ui
