#pragma once

#include "VavodIdiriz/Theme/Glass.h"

class QMenu;

namespace vi {
class AppModel;
class Microphones;
}

namespace vi::ui {

class LevelBars;
class MicSwitch;
class MicMenuButton;

// The home screen's microphone control: a switch that turns the microphone on or off (showing the
// device and its level while on) and a menu that picks the device.
class MicControl : public Glass {
public:
    MicControl(AppModel& model, Microphones& microphones, QWidget* parent = nullptr);

    QWidget* switchButton() const;
    QWidget* menuButton() const;
    // The device menu as it is now (made afresh each time it opens).
    QMenu* buildMenu();

    // The program that shows the sound server's inputs, when it is installed.
    static QString soundSettingsProgram();

private:
    void refresh();

    AppModel& model_;
    Microphones& microphones_;
    MicSwitch* switch_;
    MicMenuButton* menu_;
};

} // namespace vi::ui
