// The logind sleep watch over a private bus standing in for the system bus,
// with a small logind of our own on it.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/desktop/logind_sleep_monitor.h"
#include "tests/support/blocking_wait.h"

using velmarine::desktop::LogindSleepMonitor;
using velmarine::testing::processEventsUntil;
using velmarine::testing::runEventLoopFor;

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");

// Answers Inhibit with one end of a pipe and keeps the other, so the test sees
// when the caller lets its inhibitor go.
class FakeLogind : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::mutex mutex;
    QStringList lastArguments;
    int readEnd = -1;

    ~FakeLogind() override
    {
        if (readEnd >= 0)
            ::close(readEnd);
    }

    // True once every copy of the inhibitor has been closed.
    bool inhibitorReleased()
    {
        std::lock_guard lock(mutex);
        pollfd p{readEnd, POLLIN, 0};
        return readEnd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
    }

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        QDBusUnixFileDescriptor inhibitor(fds[1]);  // keeps its own copy
        ::close(fds[1]);
        std::lock_guard lock(mutex);
        lastArguments = {what, who, why, mode};
        readEnd = fds[0];
        return inhibitor;
    }
};

}  // namespace

TEST(LogindSleepMonitor, HoldsSleepAndReportsPrepareForSleep)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForReadyRead(5000));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    // This process's "system bus" is the private one.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    // logind answers from a thread of its own, as a separate process would.
    QThread logindThread;
    FakeLogind logind;
    logindThread.start();
    // Stops the thread on every way out, failed assertions included.
    const std::unique_ptr<QThread, void (*)(QThread *)> stopThread(&logindThread, [](QThread *t) {
        t->quit();
        t->wait();
    });
    logind.moveToThread(&logindThread);
    std::atomic<bool> registered{false};
    QMetaObject::invokeMethod(
        &logind,
        [&] {
            QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(address), "fake-logind");
            registered = connection.registerService(kService)
                && connection.registerObject(kPath, &logind, QDBusConnection::ExportAllSlots);
        },
        Qt::BlockingQueuedConnection);
    ASSERT_TRUE(registered);

    {
        LogindSleepMonitor monitor;
        int sleeps = 0;
        monitor.observe([&sleeps] { ++sleeps; });

        // The recorder holds the sleep from its queue's thread.
        std::thread([&monitor] { monitor.hold(); }).join();
        {
            std::lock_guard lock(logind.mutex);
            EXPECT_EQ(logind.lastArguments, QStringList({"sleep", "Velmarine", "Finishing the recording", "delay"}));
        }
        EXPECT_FALSE(logind.inhibitorReleased());

        const auto announce = [&](bool starting) {
            QMetaObject::invokeMethod(
                &logind,
                [starting] {
                    QDBusMessage signal = QDBusMessage::createSignal(kPath, "org.freedesktop.login1.Manager",
                                                                     "PrepareForSleep");
                    signal << starting;
                    QDBusConnection(QStringLiteral("fake-logind")).send(signal);
                },
                Qt::BlockingQueuedConnection);
        };
        announce(true);
        EXPECT_TRUE(processEventsUntil([&] { return sleeps == 1; }));
        announce(false);  // waking up is not a sleep
        runEventLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(sleeps, 1);

        monitor.release();
        EXPECT_TRUE(processEventsUntil([&] { return logind.inhibitorReleased(); }));

        monitor.stopObserving();
        announce(true);
        runEventLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(sleeps, 1);
    }

    QMetaObject::invokeMethod(
        &logind, [] { QDBusConnection::disconnectFromBus("fake-logind"); }, Qt::BlockingQueuedConnection);
    bus.kill();
    bus.waitForFinished();
}

#include "logind_sleep_monitor_test.moc"
