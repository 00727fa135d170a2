#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

#include "platform/channels/shared_bytes.h"
#include "platform/platform_export.h"

namespace velmarine::channels {

// One end of the pipe that carries encoded messages between the host and the
// app library on named channels. A message sent on one end is handled by the
// handler of that channel name on the other end (an end that is not linked
// talks to itself), so both sides can serve a channel of the same name.
// Every message and every reply is delivered queued on the thread the receiving
// end lives on (the UI thread), one at a time: a handler is never entered while
// another delivery is running, even from a nested event loop.
// send() and replies may be called from any thread.
// A message may carry an attachment: bytes handed to the handler as they are,
// shared rather than encoded, since both ends live in this process. It is not
// part of the message.
class VELMARINE_PLATFORM_EXPORT BinaryMessenger : public QObject
{
    Q_OBJECT
public:
    // An empty optional means the channel has no handler on the other side.
    using Reply = std::function<void(std::optional<QByteArray>)>;
    using Handler = std::function<void(const QByteArray &message, const SharedBytes &attachment, Reply reply)>;

    explicit BinaryMessenger(QObject *parent = nullptr);
    ~BinaryMessenger() override;

    // Links two ends so that each one's messages reach the other's handlers.
    static void link(BinaryMessenger *a, BinaryMessenger *b);

    // Installs or (with an empty handler) removes the handler of a channel.
    void setMessageHandler(const QString &channel, Handler handler);
    bool hasHandler(const QString &channel) const;

    void send(const QString &channel, QByteArray message, Reply reply = {}, SharedBytes attachment = {});

private:
    void enqueue(std::function<void()> delivery);
    void drain();

    QPointer<BinaryMessenger> m_peer;
    QHash<QString, Handler> m_handlers;
    std::deque<std::function<void()>> m_pending;  // UI thread only
    bool m_delivering = false;
};

}  // namespace velmarine::channels
