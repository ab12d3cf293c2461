#pragma once

#include <QString>

#include <cstdint>

class QMenu;
class QWidget;

namespace vi {
class AppModel;
namespace capture {
struct DisplayInfo;
}
}

namespace vi::ui {

// The menu of what to record, made afresh from the model each time it opens: a "Screens" section
// with one row per display, a "Windows" section with one row per recordable window (or "No windows
// to record"). Choosing a row tells the model.
QMenu* buildSourceMenu(AppModel& model, QWidget* parent);

// A display row's title: "name  ·  W×H".
QString displayRowTitle(const capture::DisplayInfo& display);

} // namespace vi::ui
