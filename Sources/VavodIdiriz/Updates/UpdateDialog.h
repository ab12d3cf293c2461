#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;

namespace vi::ui {
class PaintedControl;
class ProgressTrack;
class TextBlock;
} // namespace vi::ui

namespace vi::app {

// The one update window, titled "Vavod Idiriz", that shows each step of an update: a message,
// an optional progress track with its detail line, and the step's buttons, painted from the
// theme. Escape and closing the window choose the step's way out; Return presses the step's
// primary button.
class UpdateDialog final : public QDialog {
    Q_OBJECT

public:
    struct Button {
        QString text;
        std::function<void()> action;
        bool primary = false; // the accent button, pressed by Return
    };
    // `progress`: none hides the track; a negative value shows it busy.
    struct Step {
        QString message;
        std::optional<double> progress;
        QString detail;
        std::vector<Button> buttons; // in reading order
        std::function<void()> onEscape;
    };

    explicit UpdateDialog(QWidget* parent = nullptr);

    // Shows the step in the window without showing the window (pictures).
    void setStep(Step step);
    // Shows the step and brings the window forward.
    void showStep(Step step);
    void setProgress(double fraction, const QString& detail);

    QString message() const;
    QString detail() const;
    // Whether the track shows, and its fraction (0 while busy).
    bool showsProgress() const;
    double progress() const;
    // The step's button with that label, or null.
    ui::PaintedControl* button(const QString& text) const;

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitHeight();

    ui::TextBlock* message_;
    ui::ProgressTrack* track_;
    ui::TextBlock* detail_;
    QHBoxLayout* buttons_;
    std::vector<ui::PaintedControl*> stepButtons_;
    std::function<void()> primaryAction_;
    std::function<void()> onEscape_;
};

} // namespace vi::app
