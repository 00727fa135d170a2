#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>

namespace velmarine::testing {

// A bus daemon of the test's own, without service activation, so no real
// desktop service is ever started on it. Stops with this object.
class PrivateBus
{
public:
    PrivateBus() = default;
    ~PrivateBus();

    // Starts dbus-daemon; false with the reason when it cannot run.
    bool start(QString *error);
    const QString &address() const { return m_address; }
    // A named connection to the bus; disconnected again when the bus stops.
    QDBusConnection connect(const QString &name);

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};

}  // namespace velmarine::testing
