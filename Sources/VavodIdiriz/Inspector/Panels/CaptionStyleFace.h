#pragma once

#include <QWidget>

namespace vi::ui {

// A caption style tile's face: "Aa" drawn the way the style draws captions, over its name.
class CaptionStyleFace : public QWidget {
public:
    CaptionStyleFace(const QString& style, const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString style_;
    QString label_;
};

} // namespace vi::ui
