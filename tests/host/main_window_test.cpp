/*
 * Drives the real main window through set-up with an app entry, opening and closing at a stored
 * place, and quitting the event loop. An entry function stands in for the app; since it receives
 * just the host's context, it reports back through the file's globals, which a test sets before
 * setUp(). Answers to channel calls are awaited by running the event loop, so the tests process
 * events before they look at them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include "host/background/background_channel.h"
#include "host/main_window.h"
#include "host/recorder/mp4_recorder.h"
#include "platform/channels/method_channel.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using namespace velmarine::channels;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;
using velmarine::testing::runEventLoopFor;

namespace {

// What the test entry saw when the host called it.
struct EntryProbe
{
    bool ran = false;
    bool recorderHandlerInstalled = false;
    bool backgroundHandlerInstalled = false;
    QSize windowSizeAtEntry;
    // Empty until the call is answered, which keeps a refusal apart from no answer at all.
    std::optional<MethodResponse> recorderAnswer;
    std::optional<MethodResponse> backgroundAnswer;
};

EntryProbe *g_probe = nullptr;
host::MainWindow *g_window = nullptr;
// Kept beyond the entry's return because the answers are awaited later. The tests drop them while
// the window that handed over the messenger still exists.
std::unique_ptr<MethodChannel> g_recorderCaller;
std::unique_ptr<MethodChannel> g_backgroundCaller;

// Looks up the handlers at the moment of entry, so a service installed after the app has started
// shows up as false. It then calls both services without arguments, and the answers land in the
// probe.
QWidget *probeEntry(const AppHostContext *context)
{
    g_probe->ran = true;
    g_probe->recorderHandlerInstalled = g_window->hostMessenger()->hasHandler("velmarine/mp4");
    g_probe->backgroundHandlerInstalled = g_window->hostMessenger()->hasHandler("velmarine/background");
    g_probe->windowSizeAtEntry = context->parent->window()->size();
    g_recorderCaller = std::make_unique<MethodChannel>(context->messenger, "velmarine/mp4");
    g_backgroundCaller = std::make_unique<MethodChannel>(context->messenger, "velmarine/background");
    g_recorderCaller->invokeMethod("start", {}, [](MethodResponse r) { g_probe->recorderAnswer = r; });
    g_backgroundCaller->invokeMethod("set", {}, [](MethodResponse r) { g_probe->backgroundAnswer = r; });
    auto *root = new QWidget(context->parent);
    root->setMinimumSize(200, 100);
    return root;
}

QWidget *failingEntry(const AppHostContext *)
{
    return nullptr;
}

}  // namespace

TEST(MainWindow, SetUpInstallsServicesBeforeTheAppRunsAndKeepsTheFrame)
{
    EntryProbe probe;
    g_probe = &probe;
    host::MainWindow window;
    g_window = &window;
    EXPECT_EQ(window.windowTitle(), "Velmarine");
    // Taken before setUp(), so that a root widget with its own minimum size cannot move or resize
    // the window unnoticed.
    const QRect initial = window.geometry();

    QString error;
    ASSERT_TRUE(window.setUp(&probeEntry, &error)) << error.toStdString();
    EXPECT_TRUE(probe.ran);
    EXPECT_TRUE(probe.recorderHandlerInstalled);
    EXPECT_TRUE(probe.backgroundHandlerInstalled);
    EXPECT_EQ(window.geometry(), initial);
    EXPECT_FALSE(window.windowIcon().isNull()) << "the app icon is the window's";

    ASSERT_TRUE(processEventsUntil([&] { return probe.recorderAnswer && probe.backgroundAnswer; }));
    // This code shows that the recorder's handler got the call and missed its arguments.
    EXPECT_EQ(probe.recorderAnswer->code, "bad_args");
    // A "set" without a track id is refused, not left unanswered.
    EXPECT_EQ(*probe.backgroundAnswer, MethodResponse::success(false));

    // One recorder and one background object, held by the window.
    EXPECT_NE(window.recorder(), nullptr);
    EXPECT_NE(window.background(), nullptr);
    EXPECT_EQ(window.viewContainer()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    g_recorderCaller.reset();
    g_backgroundCaller.reset();
}

// The window opens where the user left it, in the preference store the app
// uses; a place no screen shows any more gives way to one that fits.
TEST(MainWindow, OpensWhereItWasLeftOrFitsTheScreen)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("preferences.json"));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Lies inside the screen, so it must come back unchanged: on an area of 1920 by 1080 at (0, 0)
    // it is 1860 by 1040 at (20, 10), leaving 40 pixels on the right and 30 below.
    const QRect left(available.topLeft() + QPoint(20, 10), available.size() - QSize(60, 40));
    {
        host::MainWindow window(prefs::PreferenceStore::open(file));
        window.showPlaced();
        EXPECT_TRUE(available.contains(window.placement().geometry));
        // Leaves a maximized state first, so that the geometry set next is the window's normal
        // one.
        window.showNormal();
        window.setGeometry(left);
        QCoreApplication::processEvents();
        window.close();
    }
    {
        // Opened again by path, as at a program start, after the first window is gone.
        auto store = prefs::PreferenceStore::open(file);
        EXPECT_EQ(store->getInt(QString::fromLatin1(host::MainWindow::kWidthKey)).value, left.width());
        host::MainWindow window(store);
        window.showPlaced();
        EXPECT_EQ(window.placement().geometry, left);

        // Left on a screen that has gone.
        blockingWait(store->setInt(QString::fromLatin1(host::MainWindow::kXKey), available.right() + 5000));
        // Only x was changed; the stored y and size still fit. One coordinate off the screen must
        // be enough to choose a new place.
        host::MainWindow elsewhere(store);
        elsewhere.showPlaced();
        EXPECT_TRUE(available.contains(elsewhere.placement().geometry));
        window.close();
        elsewhere.close();
    }
}

TEST(MainWindow, FailingAppEntryIsReported)
{
    host::MainWindow window;
    QString error;
    EXPECT_FALSE(window.setUp(&failingEntry, &error));
    EXPECT_FALSE(error.isEmpty());
    // The services were still created once.
    EXPECT_NE(window.recorder(), nullptr);
}

TEST(MainWindow, ChannelHandlersHoldTheirServicesWeakly)
{
    BinaryMessenger messenger;
    auto recorder = host::Mp4Recorder::create(&messenger);
    auto background = host::BackgroundChannel::create(&messenger);
    std::weak_ptr<host::Mp4Recorder> weakRecorder = recorder;
    // These are the last strong references here. If a channel handler held the recorder too, the
    // weak pointer would not expire.
    recorder.reset();
    background.reset();
    EXPECT_TRUE(weakRecorder.expired());

    MethodChannel recorderCaller(&messenger, "velmarine/mp4");
    MethodChannel backgroundCaller(&messenger, "velmarine/background");
    bool recorderAnswered = false;
    std::optional<MethodResponse> backgroundAnswer;
    recorderCaller.invokeMethod("stop", {}, [&](MethodResponse) { recorderAnswered = true; });
    backgroundCaller.invokeMethod("set", {}, [&](MethodResponse r) { backgroundAnswer = r; });
    // The two services differ once they are gone: the background call is still answered, with
    // false, while the recorder's call gets no answer.
    ASSERT_TRUE(processEventsUntil([&] { return backgroundAnswer.has_value(); }));
    EXPECT_TRUE(backgroundAnswer->isSuccess());
    EXPECT_TRUE(backgroundAnswer->value == ChannelValue(false));
    // Gives a late recorder answer 50 ms to show up; without the wait the next check would prove
    // little.
    runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(recorderAnswered);
}

TEST(MainWindow, ClosingTheWindowQuits)
{
    EntryProbe probe;
    g_probe = &probe;
    host::MainWindow window;
    g_window = &window;
    QString error;
    ASSERT_TRUE(window.setUp(&probeEntry, &error));
    window.show();
    QTimer::singleShot(100, &window, &QWidget::close);
    // If closing does not end the loop, exec() returns 2 after five seconds and the test fails
    // instead of hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(2); });  // guard against a hang
    EXPECT_EQ(QApplication::exec(), 0);
    g_recorderCaller.reset();
    g_backgroundCaller.reset();
}
