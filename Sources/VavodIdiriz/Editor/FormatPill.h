#pragma once

#include "RecordCore/Look/OutputFormat.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QSizeF>

namespace vi::ui {

// One output format in the format bar: its ratio icon (the canvas's shape, the longer side 14
// points), its name and its ratio. The selected pill's text is primary, the others secondary;
// the highlight behind the selected one is drawn by the group, so it can slide between pills.
class FormatPill : public PaintedControl {
    Q_OBJECT

public:
    static constexpr double height = 30;
    static constexpr double margin = 12;
    static constexpr double gap = 7;
    static constexpr double iconLongSide = 14;
    static constexpr double iconRadius = 2.5;
    static constexpr double iconStroke = 1.6;
    static constexpr double labelSize = 12.5;
    static constexpr double ratioSize = 10.5;

    explicit FormatPill(OutputFormat format, QWidget* parent = nullptr);

    OutputFormat format() const { return format_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    // The canvas's proportions with the longer side `iconLongSide`.
    static QSizeF iconSize(OutputFormat format);
    QSize sizeHint() const override;

signals:
    void picked(vi::OutputFormat format);

protected:
    void activate() override { emit picked(format_); }
    void paintEvent(QPaintEvent* event) override;

private:
    OutputFormat format_;
    bool selected_ = false;
};

} // namespace vi::ui
