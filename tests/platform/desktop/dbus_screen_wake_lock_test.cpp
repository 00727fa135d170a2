// The screen wake lock against a stand-in screen saver on a private bus:
// one Inhibit per hold, UnInhibit with its cookie, a release that comes before
// the cookie, and a desktop without a working screen saver.
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QObject>

#include <gtest/gtest.h>

#include <vector>

#include "platform/desktop/dbus_screen_wake_lock.h"
#include "tests/support/blocking_wait.h"
#include "tests/support/private_session_bus.h"

namespace velmarine::session {
namespace {

using testing::processEventsUntil;
using testing::runEventLoopFor;

// The screen saver's two methods, and a third that only answers, to know that
// every answer sent before it has arrived. It can refuse to inhibit, as a
// desktop that does not allow it does.
class FakeScreenSaver : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        if (refuse) {
            ++refused;
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not allowed here"));
            return 0;
        }
        inhibits.push_back(application + QLatin1Char('/') + reason);
        return ++lastCookie;
    }
    void UnInhibit(uint cookie) { released.push_back(cookie); }
    void Barrier() { }

public:
    bool refuse = false;
    int refused = 0;
    std::vector<QString> inhibits;
    std::vector<uint> released;
    uint lastCookie = 40;
};

class WakeLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon is needed for this test";
        if (!withoutScreenSaver)
            offerScreenSaver(bus.connect(QStringLiteral("screensaver-side")));
    }

    // The screen saver runs in this process: let both ends of the bus talk.
    void settle() { runEventLoopFor(std::chrono::milliseconds(200)); }

    // Returns once `from` has received every answer that the service (or the
    // bus itself) sent it before: one connection's messages arrive in order.
    void roundTrip(QDBusConnection from, const QString &service, const QString &path, const QString &interface,
                   const QString &method)
    {
        const QDBusPendingCall pending = from.asyncCall(
            QDBusMessage::createMethodCall(service, path, interface, method));
        ASSERT_TRUE(processEventsUntil([&] { return pending.isFinished(); }));
        QCoreApplication::processEvents();  // the answers' queued deliveries
    }

    void offerScreenSaver(QDBusConnection side)
    {
        ASSERT_TRUE(side.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                        QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(side.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }

    testing::PrivateSessionBus bus;
    FakeScreenSaver screenSaver;
    bool withoutScreenSaver = false;
};

// A desktop whose session has no screen saver service yet.
class WakeLockWithoutScreenSaverTest : public WakeLockTest
{
protected:
    WakeLockWithoutScreenSaverTest() { withoutScreenSaver = true; }
};

TEST_F(WakeLockTest, HoldsOnceAndReleasesWithItsCookie)
{
    desktop::DbusScreenWakeLock lock(bus.connect(QStringLiteral("app-side")));
    lock.setHeld(true);
    lock.setHeld(true);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.inhibits.size() == 1; }));
    EXPECT_EQ(screenSaver.inhibits.front(), QStringLiteral("Velmarine/Camera, call or recording in progress"));
    settle();
    EXPECT_EQ(screenSaver.inhibits.size(), 1u) << "asking twice is one hold";

    lock.setHeld(false);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.released.size() == 1; }));
    EXPECT_EQ(screenSaver.released.front(), 41u);
    lock.setHeld(false);
    settle();
    EXPECT_EQ(screenSaver.released.size(), 1u);

    // Held again: a new cookie, let go when the lock goes.
    {
        desktop::DbusScreenWakeLock second(bus.connect(QStringLiteral("app-side")));
        second.setHeld(true);
        ASSERT_TRUE(processEventsUntil([&] { return screenSaver.inhibits.size() == 2; }));
        settle();
    }
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.released.size() == 2; }));
    EXPECT_EQ(screenSaver.released.back(), 42u);
}

TEST_F(WakeLockTest, AReleaseBeforeTheCookieArrivesIsCarriedOutWhenItComes)
{
    desktop::DbusScreenWakeLock lock(bus.connect(QStringLiteral("app-side")));
    lock.setHeld(true);
    lock.setHeld(false);  // the Inhibit is still on its way
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.released.size() == 1; }));
    EXPECT_EQ(screenSaver.released.front(), 41u);

    // Off and on again before the answer: held, with one request.
    lock.setHeld(true);
    lock.setHeld(false);
    lock.setHeld(true);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.inhibits.size() == 2; }));
    settle();
    EXPECT_EQ(screenSaver.inhibits.size(), 2u);
    EXPECT_EQ(screenSaver.released.size(), 1u) << "the second hold stands";
}

// A hold that the desktop cannot take holds nothing, sends no release, and
// leaves the lock free: the next hold asks again, and reaches a screen saver
// that has come since.
TEST_F(WakeLockWithoutScreenSaverTest, AFailedHoldIsAskedForAgainOnTheNextHold)
{
    const QString kDbus = QStringLiteral("org.freedesktop.DBus");
    const QString kSaver = QStringLiteral("org.freedesktop.ScreenSaver");
    QDBusConnection app = bus.connect(QStringLiteral("app-side"));
    desktop::DbusScreenWakeLock lock(app);

    // No service by that name: the bus itself answers with an error.
    lock.setHeld(true);
    roundTrip(app, kDbus, QStringLiteral("/org/freedesktop/DBus"), kDbus, QStringLiteral("GetId"));
    lock.setHeld(false);

    // A screen saver that refuses.
    screenSaver.refuse = true;
    offerScreenSaver(bus.connect(QStringLiteral("screensaver-side")));
    lock.setHeld(true);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.refused == 1; }));
    roundTrip(app, kSaver, QStringLiteral("/org/freedesktop/ScreenSaver"), kSaver, QStringLiteral("Barrier"));
    lock.setHeld(false);
    EXPECT_TRUE(screenSaver.released.empty()) << "nothing was held, so nothing is let go";

    // Now it accepts.
    screenSaver.refuse = false;
    lock.setHeld(true);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.inhibits.size() == 1; }));
    lock.setHeld(false);
    ASSERT_TRUE(processEventsUntil([&] { return screenSaver.released.size() == 1; }));
    EXPECT_EQ(screenSaver.released.front(), 41u);
    EXPECT_EQ(screenSaver.refused, 1);
}

}  // namespace
}  // namespace velmarine::session

#include "dbus_screen_wake_lock_test.moc"
