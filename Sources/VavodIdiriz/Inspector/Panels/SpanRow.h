#pragma once

#include <QWidget>

namespace vi::ui {

// "0:12 → 3.0 s": how long a speed block's span lasts in the recording and how long it plays,
// the three parts on one text baseline.
class SpanRow : public QWidget {
public:
    explicit SpanRow(QWidget* parent = nullptr);

    // The span in source seconds and the speed it plays at.
    void setSpan(double seconds, double speed);
    QString sourceText() const { return source_; }
    QString outputText() const { return output_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString source_;
    QString output_;
};

} // namespace vi::ui
