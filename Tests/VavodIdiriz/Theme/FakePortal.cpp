/*
 * Runs a throwaway dbus-daemon and plays the desktop settings portal on it for the theme tests.
 * PrivateBus starts the daemon and hands out named connections to its address. FakePortal
 * registers the portal's service and object on one connection, answers Read with the scheme it
 * holds and emits SettingChanged on set(). PortalWitness counts those signals on another
 * connection.
 */
#include "FakePortal.h"

#include <QDBusConnectionInterface>

namespace vi::test {

PrivateBus::PrivateBus() {
    // With --print-address=1 the daemon writes its address to standard output, read below as the
    // first line; if it does not start or print within five seconds, address_ stays empty.
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
}

PrivateBus::~PrivateBus() {
    daemon_.terminate();
    daemon_.waitForFinished(5000);
}

QDBusConnection PrivateBus::connect(const QString& name) const { return QDBusConnection::connectToBus(address_, name); }

FakePortal::FakePortal(QDBusConnection bus, uint scheme) : bus_(std::move(bus)), scheme_(scheme) {
    bus_.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    bus_.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
}

void FakePortal::set(uint scheme) {
    // The scheme is stored before emitting, so a reader that calls Read after hearing the signal
    // gets the new value.
    scheme_ = scheme;
    emit SettingChanged(QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                        QDBusVariant(QVariant::fromValue(scheme)));
}

QDBusVariant FakePortal::Read(const QString& space, const QString& key) {
    if (space != u"org.freedesktop.appearance" || key != u"color-scheme") {
        // Any other namespace or key answers 0, in the same double wrapping.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(0U))));
    }
    // The portal's Read hands the value wrapped in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme_))));
}

PortalWitness::PortalWitness(QDBusConnection bus) {
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QDBusMessage)));
}

} // namespace vi::test
