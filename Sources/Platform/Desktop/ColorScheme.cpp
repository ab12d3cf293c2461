/*
 * Asks the desktop settings portal over D-Bus for the colour-scheme setting and listens for its
 * SettingChanged signal. Both the one-off read and the signal pass the raw value to
 * colorSchemeFromValue. That function unwraps the nested D-Bus wrappers and maps 1 to dark and 2
 * to light. A disconnected bus gives no subscription, and a read then returns nothing.
 */
#include "Platform/Desktop/ColorScheme.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace vi::platform {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceSpace = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");

// The portal's Read wraps the value in one variant more than its newer ReadOne; unwrap all.
QVariant unwrapped(QVariant value) {
    // Peels any number of QDBusVariant layers.
    while (value.userType() == qMetaTypeId<QDBusVariant>()) {
        value = value.value<QDBusVariant>().variant();
    }
    // A value still marshalled as a QDBusArgument is read out as a variant and unwrapped again, so
    // either kind of nesting ends in the plain number.
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        QDBusVariant inner;
        value.value<QDBusArgument>() >> inner;
        return unwrapped(inner.variant());
    }
    return value;
}

} // namespace

ColorSchemePreference colorSchemeFromValue(const QVariant& value) {
    bool ok = false;
    const uint number = unwrapped(value).toUInt(&ok);
    // A value that is not a number means no preference.
    if (!ok) {
        return ColorSchemePreference::NoPreference;
    }
    switch (number) {
    case 1: return ColorSchemePreference::Dark;
    case 2: return ColorSchemePreference::Light;
    default: return ColorSchemePreference::NoPreference;
    }
}

ColorScheme::ColorScheme(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {
    if (bus_.isConnected()) {
        // Subscribed only on a connected bus; otherwise changed is never emitted.
        bus_.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                     SLOT(settingChanged(QDBusMessage)));
    }
}

std::optional<ColorSchemePreference> ColorScheme::read() {
    if (!bus_.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceSpace << schemeKey;
    // Events keep flowing while it waits, so a portal in this very process can answer too.
    const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, replyLimitMs);
    // An error reply, a timeout after replyLimitMs or a reply without arguments gives nullopt.
    // That differs from NoPreference, which means the portal answered.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return colorSchemeFromValue(reply.arguments().constFirst());
}

void ColorScheme::settingChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    // The signal carries namespace, key and value; changes to other settings are ignored.
    if (arguments.size() == 3 && arguments[0].toString() == appearanceSpace && arguments[1].toString() == schemeKey) {
        emit changed(colorSchemeFromValue(arguments[2]));
    }
}

} // namespace vi::platform
