/*
 * Checks how method channels carry calls, answers and attachments over a BinaryMessenger. Some
 * tests put both channels on one messenger, where calls come back to the handler set for the same
 * name; others link two messengers as the ends of a pipe. Delivery needs a running event loop, so
 * the tests either block on a call's task or process events until a flag or counter set by a
 * handler or callback changes. Handlers and callbacks write to locals of the test by reference,
 * and those must outlive the waiting.
 */
#include <gtest/gtest.h>

#include <QThread>
#include <QTimer>

#include <thread>

#include "platform/channels/method_channel.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine::channels;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;
using velmarine::testing::runEventLoopFor;

namespace {

// Method and arguments are taken by value so that they live in the coroutine's frame while it is
// suspended; the channel is only pointed to and must outlive the task.
QCoro::Task<MethodResponse> callOnce(MethodChannel *channel, QString method, ChannelValue args)
{
    co_return co_await channel->call(std::move(method), std::move(args));
}

}  // namespace

TEST(MethodChannel, AnswersSuccessErrorAndNotImplemented)
{
    BinaryMessenger messenger;
    MethodChannel host(&messenger, "velmarine/test");
    MethodChannel app(&messenger, "velmarine/test");
    host.setMethodCallHandler([](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        if (call.method == "echo")
            result->success(call.arguments);
        else if (call.method == "fail")
            result->error("busy", "Already recording");
        else
            result->notImplemented();
    });

    // A string and a 64-bit integer in one map check that value types survive the way there and
    // back, as echo returns them unchanged.
    const ChannelValue args = ChannelMap{{"path", "/tmp/x.mp4"}, {"width", std::int64_t{1280}}};
    struct Case
    {
        const char *method;
        MethodResponse expected;
    };
    const std::vector<Case> cases = {
        {"echo", MethodResponse::success(args)},
        {"fail", MethodResponse::error("busy", "Already recording")},
        {"other", MethodResponse::notImplemented()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        // Each answer is compared in all four fields, so those that a kind does not use must also
        // equal what its factory function leaves in them.
        const MethodResponse r = blockingWait(callOnce(&app, c.method, args));
        EXPECT_EQ(r.kind, c.expected.kind);
        EXPECT_TRUE(r.value == c.expected.value);
        EXPECT_EQ(r.code, c.expected.code);
        EXPECT_EQ(r.message, c.expected.message);
    }
}

TEST(MethodChannel, ChannelWithoutHandlerAnswersNotImplemented)
{
    BinaryMessenger messenger;
    MethodChannel app(&messenger, "velmarine/nobody");
    // The call has to complete although no handler was ever set; a caller must not wait for an
    // answer that nobody will give.
    const MethodResponse r = blockingWait(callOnce(&app, "start", {}));
    EXPECT_EQ(r.kind, MethodResponse::Kind::notImplemented);
}

TEST(MethodChannel, HandlerMayAnswerLaterFromAnotherThread)
{
    BinaryMessenger messenger;
    MethodChannel host(&messenger, "velmarine/late");
    MethodChannel app(&messenger, "velmarine/late");
    std::thread worker;
    host.setMethodCallHandler([&worker](const MethodCall &, std::shared_ptr<MethodResult> result) {
        // The lambda's copy of result keeps it alive after the handler has returned, so the answer
        // can come 50 ms later.
        worker = std::thread([result] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            result->success(true);
        });
    });
    Qt::HANDLE answeredOn = nullptr;
    bool answered = false;
    app.invokeMethod("stop", {}, [&](MethodResponse r) {
        answeredOn = QThread::currentThreadId();
        answered = r.isSuccess() && r.value == ChannelValue(true);
    });
    EXPECT_TRUE(processEventsUntil([&] { return answered; }));
    // Joined before the end of the test, since destroying a std::thread that is still joinable
    // terminates the program.
    worker.join();
    // The worker gave the answer, yet the callback must run on the thread that processes the
    // events, which is this one.
    EXPECT_EQ(answeredOn, QThread::currentThreadId());
}

TEST(MethodChannel, CallsGoBothWays)
{
    // Host and app each serve the same channel name on their own end of the pipe.
    BinaryMessenger hostEnd;
    BinaryMessenger appEnd;
    BinaryMessenger::link(&hostEnd, &appEnd);
    MethodChannel hostSide(&hostEnd, "velmarine/mp4");
    MethodChannel appSide(&appEnd, "velmarine/mp4");
    int interrupted = 0;
    // This handler gives no answer, which is fine here because the host's call passes no callback.
    appSide.setMethodCallHandler([&](const MethodCall &call, std::shared_ptr<MethodResult>) {
        if (call.method == "interrupted")
            ++interrupted;
    });
    hostSide.setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodResult> result) {
        // The host calls back into the app while the app's own stop is still open, so both
        // directions are in use at once.
        hostSide.invokeMethod("interrupted");
        result->success();
    });
    const MethodResponse r = blockingWait(callOnce(&appSide, "stop", {}));
    EXPECT_TRUE(r.isSuccess());
    // Polled, so that the test does not depend on whether the notice or the answer to stop arrives
    // first.
    EXPECT_TRUE(processEventsUntil([&] { return interrupted == 1; }));
}

TEST(MethodChannel, DeliveryIsQueuedAndNeverReentrant)
{
    BinaryMessenger messenger;
    MethodChannel channel(&messenger, "velmarine/reentry");
    // Counts the handler runs now on the stack. If the nested loop delivered b while a was still
    // running, depth would reach 2 and maxDepth would keep that value.
    int depth = 0;
    int maxDepth = 0;
    int calls = 0;
    channel.setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodResult> result) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        ++calls;
        // A nested event loop inside a handler must not deliver the next call.
        QEventLoop loop;
        // The 20 ms give the queued second call time to arrive wrongly, which makes the check on
        // maxDepth meaningful.
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
        result->success();
        --depth;
    });
    bool sentReturnedFirst = false;
    channel.invokeMethod("a");
    channel.invokeMethod("b");
    // Read before any event is processed: a count of 0 shows that invokeMethod only queues the
    // call and does not run the handler itself.
    sentReturnedFirst = calls == 0;
    EXPECT_TRUE(sentReturnedFirst);
    EXPECT_TRUE(processEventsUntil([&] { return calls == 2; }));
    EXPECT_EQ(maxDepth, 1);
}

TEST(MethodChannel, MalformedCallIsAnsweredWithAnError)
{
    BinaryMessenger messenger;
    MethodChannel channel(&messenger, "velmarine/bad");
    bool handlerRan = false;
    channel.setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodResult>) { handlerRan = true; });
    std::optional<QByteArray> reply;
    bool got = false;
    // Sent through the messenger directly, since a channel would encode a proper call. The
    // explicit size fixes the message at two bytes.
    messenger.send("velmarine/bad", QByteArray("\x07\x05", 2), [&](std::optional<QByteArray> r) {
        reply = r;
        got = true;
    });
    ASSERT_TRUE(processEventsUntil([&] { return got; }));
    EXPECT_FALSE(handlerRan);
    ASSERT_TRUE(reply.has_value());
    // The sender gets a regular error response that decodes like any other, and the handler never
    // sees the bad message.
    EXPECT_EQ(MethodChannel::decodeResponse(*reply).kind, MethodResponse::Kind::error);
}

TEST(MethodChannel, ResultDroppedWithoutAnswerLeavesTheCallUnanswered)
{
    BinaryMessenger messenger;
    MethodChannel channel(&messenger, "velmarine/silent");
    int handled = 0;
    // The handler lets its result go without using it, so the last reference may vanish with no
    // answer given.
    channel.setMethodCallHandler([&](const MethodCall &, std::shared_ptr<MethodResult>) { ++handled; });
    bool answered = false;
    channel.invokeMethod("frame", {}, [&](MethodResponse) { answered = true; });
    // Waits for the delivery first; otherwise a missing answer could just mean that the call had
    // not arrived yet. The 50 ms after it leave room for a late answer.
    ASSERT_TRUE(processEventsUntil([&] { return handled == 1; }));
    runEventLoopFor(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered);
}

TEST(MethodChannel, AttachmentGoesBesideTheCallSharedAndIsLetGoAfterDelivery)
{
    BinaryMessenger hostEnd;
    BinaryMessenger appEnd;
    BinaryMessenger::link(&hostEnd, &appEnd);
    MethodChannel host(&hostEnd, "velmarine/mp4");
    MethodChannel app(&appEnd, "velmarine/mp4");
    const char *seenData = nullptr;
    qsizetype seenSize = 0;
    ChannelValue seenArguments;
    host.setMethodCallHandler([&](const MethodCall &call, std::shared_ptr<MethodResult> result) {
        // Only the raw pointer is kept, not the owner, so the handler does not prolong the life of
        // the bytes. The pointer is later compared and never read through.
        seenData = call.attachment.data;
        seenSize = call.attachment.size;
        seenArguments = call.arguments;
        result->success(true);
    });
    const ChannelValue arguments = ChannelMap{{"w", 640}, {"h", 480}};
    SharedBytes pixels = SharedBytes::of(QByteArray(640 * 480 * 4, '\x5a'));
    const char *where = pixels.data;
    // A weak pointer watches the buffer of 640 * 480 * 4 = 1228800 bytes without holding it.
    // Together with the move into call(), this leaves the test no strong reference, so expired()
    // tells whether the channel let go.
    std::weak_ptr<const void> kept = pixels.owner;
    const MethodResponse r = blockingWait(app.call("frame", arguments, std::move(pixels)));
    EXPECT_TRUE(r.value == ChannelValue(true));
    EXPECT_EQ(seenData, where) << "the handler reads the sender's bytes, not a copy";
    EXPECT_EQ(seenSize, 640 * 480 * 4);
    EXPECT_TRUE(seenArguments == arguments) << "nothing is added to the call's arguments";
    EXPECT_TRUE(kept.expired()) << "a handler that keeps nothing lets the bytes go";

    // On the wire the call is exactly the call without its attachment; a
    // channel nobody serves answers not-implemented and lets the bytes go too.
    struct Case
    {
        const char *channel;
        bool served;
    };
    for (const Case c : {Case{"velmarine/raw", true}, Case{"velmarine/nobody", false}}) {
        SCOPED_TRACE(c.channel);
        std::optional<QByteArray> message;
        // A raw message handler takes the place of a method channel here, because it shows the
        // encoded bytes as they arrive. The name without a handler takes the other path.
        if (c.served)
            hostEnd.setMessageHandler(c.channel,
                                      [&](const QByteArray &bytes, const SharedBytes &, BinaryMessenger::Reply reply) {
                                          message = bytes;
                                          reply(MethodChannel::encodeResponse(MethodResponse::success(true)));
                                      });
        SharedBytes attached = SharedBytes::of(QByteArray(1024, '\x01'));
        std::weak_ptr<const void> watched = attached.owner;
        MethodChannel sender(&appEnd, c.channel);
        const MethodResponse answer = blockingWait(sender.call("frame", arguments, std::move(attached)));
        EXPECT_EQ(answer.kind, c.served ? MethodResponse::Kind::success : MethodResponse::Kind::notImplemented);
        if (c.served) {
            ASSERT_TRUE(message.has_value());
            // Compared with the encoding of the same call with an empty attachment: equal bytes
            // prove that the attachment leaves no trace in the message.
            EXPECT_EQ(*message, MethodChannel::encodeCall({"frame", arguments, {}}));
        }
        EXPECT_TRUE(watched.expired());
    }
}
