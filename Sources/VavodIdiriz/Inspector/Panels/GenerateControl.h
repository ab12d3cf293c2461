#pragma once

#include <QWidget>

namespace vi {
struct CaptionState;
}

namespace vi::ui {

class AccentButton;
class ProgressRing;
class TextBlock;

// The captions' generate control: while speech is being recognised a row that cannot be clicked,
// with a ring and "Listening… n%"; otherwise a button, and under it in red why the last run
// failed.
class GenerateControl : public QWidget {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 42;
    static constexpr int rowHeight = 44;

    explicit GenerateControl(QWidget* parent = nullptr);

    void setState(const CaptionState& state, bool hasCaptions);

    AccentButton* button() const { return button_; }
    QWidget* progressRow() const { return row_; }
    ProgressRing* ring() const { return ring_; }
    QString listening() const { return listening_; }
    // The red message, or null while there is none to show.
    TextBlock* failure() const;

signals:
    void clicked();

private:
    AccentButton* button_;
    TextBlock* failure_;
    QWidget* row_;
    ProgressRing* ring_;
    QString listening_;
};

// "Listening… 42%": the fraction as a whole percentage, cut, not rounded.
QString listeningText(double fraction);

} // namespace vi::ui
