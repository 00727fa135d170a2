#pragma once

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <coroutine>
#include <functional>
#include <memory>

#include "platform/channels/binary_messenger.h"
#include "platform/channels/channel_value.h"
#include "platform/platform_export.h"

namespace velmarine::channels {

struct VELMARINE_PLATFORM_EXPORT MethodCall
{
    QString method;
    ChannelValue arguments;
    // Bytes that came beside the encoded call (BinaryMessenger); null without.
    SharedBytes attachment;
};

// What a method call was answered with.
struct VELMARINE_PLATFORM_EXPORT MethodResponse
{
    enum class Kind { success, error, notImplemented };

    Kind kind = Kind::notImplemented;
    ChannelValue value;  // success
    QString code;        // error
    QString message;     // error

    static MethodResponse success(ChannelValue v) { return {Kind::success, std::move(v), {}, {}}; }
    static MethodResponse error(QString code, QString message)
    {
        return {Kind::error, {}, std::move(code), std::move(message)};
    }
    static MethodResponse notImplemented() { return {}; }

    bool isSuccess() const { return kind == Kind::success; }
    bool operator==(const MethodResponse &) const = default;
};

// The answer side of one call. Answer at most once, from any thread; a result
// dropped without an answer leaves the call unanswered.
class VELMARINE_PLATFORM_EXPORT MethodResult
{
public:
    explicit MethodResult(BinaryMessenger::Reply reply)
        : m_reply(std::move(reply))
    {
    }

    void success(ChannelValue value = {});
    void error(const QString &code, const QString &message);
    void notImplemented();
    void respond(const MethodResponse &response);

private:
    BinaryMessenger::Reply m_reply;
};

// Method calls in both directions on one named channel. Calls are encoded as
// [method, arguments]; answers as [0, value], [1, code, message, null] (details
// are always null) or an empty message for not-implemented.
class VELMARINE_PLATFORM_EXPORT MethodChannel
{
public:
    using Handler = std::function<void(const MethodCall &call, std::shared_ptr<MethodResult> result)>;
    using ResponseCallback = std::function<void(MethodResponse)>;

    MethodChannel(BinaryMessenger *messenger, QString name);

    const QString &name() const { return m_name; }

    // Installs the handler of calls from the other side; an empty one removes it.
    void setMethodCallHandler(Handler handler);

    // Sends a call. The callback (optional) runs on the messenger's thread;
    // a call to a channel without a handler answers not-implemented. The
    // attachment (optional) reaches the handler as MethodCall::attachment,
    // shared, not encoded into the call.
    void invokeMethod(const QString &method, ChannelValue arguments = {}, ResponseCallback callback = {},
                      SharedBytes attachment = {});

    // Awaitable form of invokeMethod.
    QCoro::Task<MethodResponse> call(QString method, ChannelValue arguments = {}, SharedBytes attachment = {});

    // The method and the arguments; an attachment is never encoded.
    static QByteArray encodeCall(const MethodCall &call);
    static MethodCall decodeCall(const QByteArray &bytes);
    static QByteArray encodeResponse(const MethodResponse &response);
    static MethodResponse decodeResponse(const QByteArray &bytes);

private:
    QPointer<BinaryMessenger> m_messenger;
    QString m_name;
};

}  // namespace velmarine::channels
