#pragma once

#include <QString>

#include <filesystem>

class QWidget;

namespace vi::app {

// The dialog's message when the settings file was damaged and set aside at `kept`.
QString settingsDamagedMessage(const std::filesystem::path& kept);

// Once per launch, in a dialog over `parent`: tells the user that the settings store started from
// its defaults because the file could not be read. Nothing when the file was sound.
void noteDamagedSettings(QWidget* parent);

} // namespace vi::app
