/*
 * Applies a stored or given appearance word to the Theme, creating the desktop colour-scheme
 * watcher only the first time "System" is applied and keeping it afterwards.
 */
#include "VavodIdiriz/Theme/AppearanceSetting.h"

#include "Platform/Desktop/ColorScheme.h"
#include "VavodIdiriz/Theme/Theme.h"

namespace vi::ui {

namespace {

Appearance fromPreference(platform::ColorSchemePreference preference) {
    return preference == platform::ColorSchemePreference::Dark ? Appearance::Dark : Appearance::Light;
}

} // namespace

AppearanceSetting::AppearanceSetting(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

AppearanceSetting::~AppearanceSetting() = default;

void AppearanceSetting::applyStored(const QSettings& settings) {
    apply(settings.value(settingsKey, QString::fromLatin1(defaultWord)).toString());
}

void AppearanceSetting::apply(const QString& word) {
    following_ = word == u"System";
    if (!following_) {
        Theme::setAppearance(appearanceForSettingWord(word));
        return;
    }
    // The watcher stays after leaving "System"; its handler checks following_, so desktop changes
    // are ignored until "System" is applied again.
    if (scheme_ == nullptr) {
        scheme_ = std::make_unique<platform::ColorScheme>(bus_);
        connect(scheme_.get(), &platform::ColorScheme::changed, this, [this](platform::ColorSchemePreference preference) {
            if (following_) {
                Theme::setAppearance(fromPreference(preference));
            }
        });
    }
    // An absent or unreadable preference counts as NoPreference, which fromPreference turns into
    // the light look.
    Theme::setAppearance(fromPreference(scheme_->read().value_or(platform::ColorSchemePreference::NoPreference)));
}

} // namespace vi::ui
