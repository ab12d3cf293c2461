#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>

namespace vi::test {

// A private D-Bus session bus, started for one test and stopped with it.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address() const { return address_; }
    // A new connection of its own to the bus.
    QDBusConnection connect(const QString& name) const;

private:
    QProcess daemon_;
    QString address_;
};

// The desktop's settings portal as far as the colour scheme goes: Read answers with the
// scheme it holds, and set() announces a change.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    FakePortal(QDBusConnection bus, uint scheme);
    void set(uint scheme);

public slots:
    QDBusVariant Read(const QString& space, const QString& key);

signals:
    void SettingChanged(const QString& space, const QString& key, const QDBusVariant& value);

private:
    QDBusConnection bus_;
    uint scheme_;
};

// Hears the portal's changes on a connection a reader listens on, after that reader: once it has
// heard one, the reader it was made after has been handed it too (a connection hands a signal to
// its listeners in the order they began to listen).
class PortalWitness : public QObject {
    Q_OBJECT

public:
    explicit PortalWitness(QDBusConnection bus);
    int heard() const { return heard_; }

private slots:
    void settingChanged(const QDBusMessage&) { ++heard_; }

private:
    int heard_ = 0;
};

} // namespace vi::test
