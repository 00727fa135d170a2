// The screen wake lock against a stand-in screen saver on a private bus:
// one Inhibit per hold, UnInhibit with its cookie, a release that comes before
// the cookie, and no bus at all.
#include <QDBusConnection>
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

// The screen saver's two methods. Answers can be held back, to see what the
// lock does while its request is under way.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public slots:
    uint Inhibit(const QString &application, const QString &reason)
    {
        inhibits.push_back(application + QLatin1Char('/') + reason);
        return ++lastCookie;
    }
    void UnInhibit(uint cookie) { released.push_back(cookie); }

public:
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
        QDBusConnection side = bus.connect(QStringLiteral("screensaver-side"));
        ASSERT_TRUE(side.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screenSaver,
                                        QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(side.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    }

    // The screen saver runs in this process: let both ends of the bus talk.
    void settle() { runEventLoopFor(std::chrono::milliseconds(200)); }

    testing::PrivateSessionBus bus;
    FakeScreenSaver screenSaver;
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

TEST(WakeLockWithoutBus, DoesNothing)
{
    desktop::DbusScreenWakeLock lock(QDBusConnection(QStringLiteral("never-connected")));
    lock.setHeld(true);
    lock.setHeld(false);
    lock.setHeld(true);
    runEventLoopFor(std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace velmarine::session

#include "dbus_screen_wake_lock_test.moc"
