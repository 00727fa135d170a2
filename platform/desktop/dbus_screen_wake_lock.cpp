/*
 * Keeps the desktop's screen saver inhibition in step with the last value given to setHeld().
 * inhibit() asks for a cookie without blocking, and release() hands it back. m_wanted holds the
 * wish, m_requesting marks a request under way and m_cookie is the inhibition now held; together
 * they keep it to one request or one cookie at a time.
 */
#include "platform/desktop/dbus_screen_wake_lock.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/desktop/session_bus.h"

namespace velmarine::desktop {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kApplication = QStringLiteral("Velmarine");
const QString kReason = QStringLiteral("Camera, call or recording in progress");

}  // namespace

DbusScreenWakeLock::DbusScreenWakeLock(QDBusConnection bus, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
}

DbusScreenWakeLock::~DbusScreenWakeLock()
{
    if (m_cookie)
        release(*m_cookie);
}

std::unique_ptr<DbusScreenWakeLock> DbusScreenWakeLock::forSessionBus()
{
    return std::make_unique<DbusScreenWakeLock>(desktop::sessionBusIfAny());
}

void DbusScreenWakeLock::setHeld(bool held)
{
    // Holds are not counted: two calls with true are undone by a single false.
    if (held == m_wanted)
        return;
    m_wanted = held;
    if (!m_bus.isConnected())
        return;
    if (held) {
        // With true, false, true during one request, the last call sends nothing; the cookie is
        // simply kept when it arrives.
        if (!m_cookie && !m_requesting)
            inhibit();
        return;
    }
    // A release while the request is under way happens when its cookie comes.
    if (m_cookie) {
        release(*m_cookie);
        m_cookie.reset();
    }
}

void DbusScreenWakeLock::inhibit()
{
    m_requesting = true;
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    message << kApplication << kReason;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // Cleared before the reply is checked, so that after a failed request a later hold can ask
        // again.
        m_requesting = false;
        const QDBusPendingReply<uint> reply = *call;
        if (!reply.isValid())
            return;
        // The wish may have changed while waiting; an unwanted cookie goes straight back and
        // m_cookie stays empty.
        if (m_wanted)
            m_cookie = reply.value();
        else
            release(reply.value());
    });
}

void DbusScreenWakeLock::release(uint cookie)
{
    auto message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    message << cookie;
    // Sent without waiting for or checking a reply.
    m_bus.asyncCall(message);
}

}  // namespace velmarine::desktop
