#pragma once

#include "VavodIdiriz/DesignSystem/SliderField.h"

namespace vi::ui {

// A panel's continuous slider: the design system's slider without a step, so a drag never
// snaps; it asks for a value only when it differs from the one shown (valueEdited), and the
// caller shows the value it stored with setValue().
class SliderRow : public SliderField {
    Q_OBJECT

public:
    SliderRow(const QString& label, double lower, double upper, std::function<QString(double)> display,
              QWidget* parent = nullptr);
};

} // namespace vi::ui
