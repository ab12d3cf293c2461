#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>

#include <optional>

namespace vi::platform {

// The desktop's colour-scheme preference as the freedesktop settings portal reports it.
enum class ColorSchemePreference { NoPreference = 0, Dark = 1, Light = 2 };

// Reads the portal's "org.freedesktop.appearance" "color-scheme" setting and follows its
// changes. Without a portal, or when it does not answer in time, there is no preference.
class ColorScheme : public QObject {
    Q_OBJECT

public:
    // How long a read waits for the portal.
    static constexpr int replyLimitMs = 250;

    explicit ColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    // The preference now: nothing when no portal answered within the limit.
    std::optional<ColorSchemePreference> read();

signals:
    // The portal announced a new preference.
    void changed(vi::platform::ColorSchemePreference preference);

private slots:
    void settingChanged(const QDBusMessage& message);

private:
    QDBusConnection bus_;
};

// A portal value as a preference: 1 dark, 2 light, anything else no preference.
ColorSchemePreference colorSchemeFromValue(const QVariant& value);

} // namespace vi::platform
