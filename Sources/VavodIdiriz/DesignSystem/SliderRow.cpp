#include "VavodIdiriz/DesignSystem/SliderRow.h"

namespace vi::ui {

namespace {

// No step: the value follows the pointer exactly.
constexpr double continuous = 0;

} // namespace

SliderRow::SliderRow(const QString& label, double lower, double upper, std::function<QString(double)> display,
                     QWidget* parent)
    : SliderField(label, lower, upper, continuous, std::move(display), parent) {}

} // namespace vi::ui
