/*
 * Turns method calls and their answers into binary messages and back. invokeMethod() encodes a
 * call and sends it; the function that setMethodCallHandler() installed on the other end decodes
 * it and gives the handler a MethodResult. The answer travels back through encodeResponse() and
 * the messenger's reply, and decodeResponse() turns it into the MethodResponse that the callback
 * receives. call() wraps the same path for coroutines.
 */
#include "platform/channels/method_channel.h"

#include <QLoggingCategory>

#include "platform/channels/standard_codec.h"

Q_LOGGING_CATEGORY(lcChannels, "velmarine.channels")

namespace velmarine::channels {

void MethodResult::success(ChannelValue value)
{
    respond(MethodResponse::success(std::move(value)));
}

void MethodResult::error(const QString &code, const QString &message)
{
    respond(MethodResponse::error(code, message));
}

void MethodResult::notImplemented()
{
    respond(MethodResponse::notImplemented());
}

// success(), error() and notImplemented() all end here. The reply is moved out before it is
// called, so a second answer, even one made from inside the reply, finds nothing to call and is
// ignored.
void MethodResult::respond(const MethodResponse &response)
{
    if (!m_reply)
        return;
    auto reply = std::move(m_reply);
    // A moved-from std::function is not guaranteed to be empty, and the check above relies on it
    // being so.
    m_reply = nullptr;
    reply(MethodChannel::encodeResponse(response));
}

MethodChannel::MethodChannel(BinaryMessenger *messenger, QString name)
    : m_messenger(messenger)
    , m_name(std::move(name))
{
}

void MethodChannel::setMethodCallHandler(Handler handler)
{
    // The QPointer turns null when the messenger is destroyed.
    if (!m_messenger)
        return;
    if (!handler) {
        m_messenger->setMessageHandler(m_name, {});
        return;
    }
    // The lambda captures copies and not this, because the messenger holds it and may outlive the
    // channel object.
    const QString name = m_name;
    auto onMessage = [handler = std::move(handler), name](const QByteArray &message, const SharedBytes &attachment,
                                                          BinaryMessenger::Reply reply) {
        // Created before decoding so that a malformed call can be answered too. Being shared, it
        // may be kept by the handler and answered later.
        auto result = std::make_shared<MethodResult>(std::move(reply));
        MethodCall call;
        try {
            call = decodeCall(message);
        } catch (const CodecError &e) {
            qCWarning(lcChannels) << "Malformed call on" << name << ":" << e.what();
            result->error(QStringLiteral("bad_message"), QString::fromUtf8(e.what()));
            return;
        }
        call.attachment = attachment;
        // Called outside the try block, so an exception from the handler is not taken for a
        // malformed call.
        handler(call, std::move(result));
    };
    m_messenger->setMessageHandler(m_name, std::move(onMessage));
}

void MethodChannel::invokeMethod(const QString &method, ChannelValue arguments, ResponseCallback callback,
                                 SharedBytes attachment)
{
    // Without a messenger the callback runs at once, on the caller's thread and before this method
    // returns.
    if (!m_messenger) {
        if (callback)
            callback(MethodResponse::notImplemented());
        return;
    }
    BinaryMessenger::Reply reply;
    if (callback) {
        const QString name = m_name;
        reply = [callback = std::move(callback), name](std::optional<QByteArray> bytes) {
            if (!bytes) {
                callback(MethodResponse::notImplemented());
                return;
            }
            try {
                callback(decodeResponse(*bytes));
            } catch (const CodecError &e) {
                qCWarning(lcChannels) << "Malformed answer on" << name << ":" << e.what();
                callback(MethodResponse::error(QStringLiteral("bad_message"), QString::fromUtf8(e.what())));
            }
        };
    }
    // The attachment slot of the encoded call stays empty; the bytes travel as an argument of
    // their own.
    m_messenger->send(m_name, encodeCall({method, std::move(arguments), {}}), std::move(reply), std::move(attachment));
}

namespace {

// Resumes the awaiting coroutine when the answer arrives (on the messenger's thread).
struct ResponseAwaiter
{
    MethodChannel *channel;
    QString method;
    ChannelValue arguments;
    SharedBytes attachment;
    // Shared with the callback, which stores the answer through its own reference.
    std::shared_ptr<MethodResponse> response = std::make_shared<MethodResponse>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        channel->invokeMethod(
            method, std::move(arguments),
            [handle, response = response](MethodResponse r) {
                *response = std::move(r);
                // Must come after the answer is stored, since resuming runs await_resume(), which
                // moves it out.
                handle.resume();
            },
            std::move(attachment));
    }
    MethodResponse await_resume() { return std::move(*response); }
};

}  // namespace

QCoro::Task<MethodResponse> MethodChannel::call(QString method, ChannelValue arguments, SharedBytes attachment)
{
    // A named awaiter: g++ 12 destroys the members of a temporary aggregate
    // awaiter twice when it is built inside the co_await expression.
    ResponseAwaiter awaiter{this, std::move(method), std::move(arguments), std::move(attachment)};
    co_return co_await awaiter;
}

QByteArray MethodChannel::encodeCall(const MethodCall &call)
{
    // For example, method "open" with null arguments takes 9 bytes: list tag and size 2, string
    // tag, size 4 and four letters, then the null tag.
    return StandardCodec::encode(ChannelList{call.method, call.arguments});
}

MethodCall MethodChannel::decodeCall(const QByteArray &bytes)
{
    const ChannelValue v = StandardCodec::decode(bytes);
    const auto *list = v.get<ChannelList>();
    if (!list || list->size() != 2 || !(*list)[0].is<QString>())
        throw CodecError("a method call is [method, arguments]");
    return {*(*list)[0].get<QString>(), (*list)[1], {}};
}

QByteArray MethodChannel::encodeResponse(const MethodResponse &response)
{
    switch (response.kind) {
    case MethodResponse::Kind::success:
        // A success without a value is still [0, null], so it cannot be confused with the empty
        // message of not-implemented.
        return StandardCodec::encode(ChannelList{std::int64_t{0}, response.value});
    case MethodResponse::Kind::error:
        return StandardCodec::encode(ChannelList{std::int64_t{1}, response.code, response.message, ChannelValue{}});
    case MethodResponse::Kind::notImplemented:
        // No encoded value is empty, as each has at least its tag byte, which leaves the empty
        // message free for this meaning.
        return {};
    }
    return {};
}

MethodResponse MethodChannel::decodeResponse(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return MethodResponse::notImplemented();
    const ChannelValue v = StandardCodec::decode(bytes);
    const auto *list = v.get<ChannelList>();
    // The comparison includes the type, so a double 0.0 or false in first place does not count as
    // success.
    if (list && list->size() == 2 && (*list)[0] == ChannelValue(std::int64_t{0}))
        return MethodResponse::success((*list)[1]);
    if (list && list->size() == 4 && (*list)[0] == ChannelValue(std::int64_t{1}) && (*list)[1].is<QString>()
        && (*list)[2].is<QString>())
        return MethodResponse::error(*(*list)[1].get<QString>(), *(*list)[2].get<QString>());
    throw CodecError("a method answer is [0, value] or [1, code, message, details]");
}

}  // namespace velmarine::channels
