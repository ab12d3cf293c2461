#pragma once

#include "VavodIdiriz/Theme/Appearance.h"

#include <QDBusConnection>
#include <QObject>
#include <QSettings>

#include <memory>

namespace vi::platform {
class ColorScheme;
}

namespace vi::ui {

// Applies the user's "appearance" setting to the Theme: "Light" gives the light look, "System"
// follows the desktop's colour-scheme preference (live), and any other word, an absent setting
// included, the dark look. The desktop is asked only while the setting is "System"; no portal,
// no answer or no preference gives the light look.
class AppearanceSetting : public QObject {
public:
    // Where the user's pick is kept, and what an absent one means.
    static constexpr const char* settingsKey = "appearance";
    static constexpr const char* defaultWord = "Dark";

    explicit AppearanceSetting(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~AppearanceSetting() override;

    void apply(const QString& word);
    // Applies the word `settings` holds (the default when none).
    void applyStored(const QSettings& settings);
    bool followsSystem() const { return following_; }

private:
    QDBusConnection bus_;
    std::unique_ptr<platform::ColorScheme> scheme_;
    bool following_ = false;
};

} // namespace vi::ui
