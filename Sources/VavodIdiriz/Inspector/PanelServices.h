#pragma once

#include <functional>

class QSettings;
class QWidget;

namespace vi::ui {

// What section panels need beyond the open recording. The Settings panel works on the running
// application's appearance, updater and key permission, which a view of one recording does not
// own, so whoever owns them hands the inspector a way to make it.
struct PanelServices {
    // Where panels keep their choices (the captions' language); none: the application's store.
    QSettings* settings = nullptr;
    // Makes the Settings panel; none: that section shows its title alone.
    std::function<QWidget*()> makeSettingsPanel;
};

} // namespace vi::ui
