/*
 * Warns the user, once per launch, that the settings file could not be read, and names where the
 * old file was set aside. Nothing shows when no file was set aside.
 */
#include "VavodIdiriz/App/SettingsNotice.h"

#include "Platform/Desktop/Settings.h"

#include <QMessageBox>

namespace vi::app {

QString settingsDamagedMessage(const std::filesystem::path& kept) {
    return QStringLiteral("Your settings could not be read, so the defaults are in use. The old file was kept as ") +
           QString::fromStdString(kept.string());
}

void noteDamagedSettings(QWidget* parent) {
    static bool told = false;
    const auto& kept = platform::settingsSetAside();
    // The static flag makes every call after the first warning return here without another dialog.
    if (!kept || told) {
        return;
    }
    told = true;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vavod Idiriz"), settingsDamagedMessage(*kept),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("settingsDamaged"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace vi::app
