#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

namespace vi::ui {

// The column's "+ Open a video": a symbol and a title in the accent, with no chrome.
class OpenVideoButton : public PaintedControl {
    Q_OBJECT

public:
    explicit OpenVideoButton(QWidget* parent = nullptr);
    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;
};

// The empty column's invitation to open the sample recording.
class SampleCard : public PaintedControl {
    Q_OBJECT

public:
    explicit SampleCard(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    // The line under the title wraps in a narrow column.
    int heightForWidth(int width) const override;

signals:
    void clicked();

protected:
    void activate() override { emit clicked(); }
    void paintEvent(QPaintEvent* event) override;
};

// A paragraph in one colour and font that wraps to the width it is given.
class WrappedNote : public QWidget {
public:
    WrappedNote(QString text, QWidget* parent = nullptr);
    QString text() const { return text_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace vi::ui
