#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QProgressBar;

namespace vi::app {

// The one update window, titled "Vavod Idiriz", that shows each step of an update: a message,
// an optional progress bar with its detail line, and the step's buttons. Escape and closing
// the window choose the step's way out.
class UpdateDialog final : public QDialog {
    Q_OBJECT

public:
    struct Button {
        QString text;
        std::function<void()> action;
    };
    // `progress`: none hides the bar; a negative value shows a busy bar.
    struct Step {
        QString message;
        std::optional<double> progress;
        QString detail;
        std::vector<Button> buttons; // the last is the default
        std::function<void()> onEscape;
    };

    explicit UpdateDialog(QWidget* parent = nullptr);
    void showStep(Step step);
    void setProgress(double fraction, const QString& detail);

    QLabel* messageLabel() const { return message_; }
    QLabel* detailLabel() const { return detail_; }
    QProgressBar* progressBar() const { return bar_; }

protected:
    void reject() override;

private:
    QLabel* message_;
    QProgressBar* bar_;
    QLabel* detail_;
    QHBoxLayout* buttons_;
    std::function<void()> onEscape_;
};

} // namespace vi::app
