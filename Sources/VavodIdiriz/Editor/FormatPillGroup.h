#pragma once

#include "RecordCore/Look/OutputFormat.h"

#include <QWidget>

#include <array>

namespace vi::ui {

class FormatPill;
class Tween;

// The four format pills on a sunken well, with the highlight behind the selected one; when the
// selection changes the highlight slides to its new pill on the shared spring.
class FormatPillGroup : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 3;
    static constexpr int spacing = 2;
    static constexpr double wellRadius = 12;
    static constexpr double highlightRadius = 9;

    explicit FormatPillGroup(QWidget* parent = nullptr);

    const std::array<FormatPill*, 4>& pills() const { return pills_; }
    FormatPill* pill(OutputFormat format) const;
    void select(OutputFormat format);
    // Where the highlight is drawn now (group coordinates).
    QRectF highlight() const;

signals:
    void picked(vi::OutputFormat format);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<FormatPill*, 4> pills_{};
    int selected_ = -1;
    int from_ = -1;
    Tween* slide_; // 0: at the pill it leaves, 1: at the selected pill
};

} // namespace vi::ui
