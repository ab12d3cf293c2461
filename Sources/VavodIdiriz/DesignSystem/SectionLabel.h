#pragma once

#include <QWidget>

namespace vi::ui {

// The small uppercase heading of a section.
class SectionLabel : public QWidget {
public:
    explicit SectionLabel(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace vi::ui
