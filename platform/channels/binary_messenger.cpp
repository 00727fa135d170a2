/*
 * Carries messages between two linked messengers by way of their event loops. send queues a
 * delivery on the peer, which looks up the channel's handler only when the delivery runs; the
 * answer travels back as a delivery queued on the sender. Each messenger runs its deliveries one
 * at a time, in order, from m_pending. Either end may be destroyed meanwhile, so the deliveries
 * hold QPointers and check them.
 */
#include "platform/channels/binary_messenger.h"

#include <QMetaObject>
#include <QPointer>

namespace velmarine::channels {

BinaryMessenger::BinaryMessenger(QObject *parent)
    : QObject(parent)
    , m_peer(this)
{
}

void BinaryMessenger::link(BinaryMessenger *a, BinaryMessenger *b)
{
    a->m_peer = b;
    b->m_peer = a;
}

BinaryMessenger::~BinaryMessenger() = default;

void BinaryMessenger::setMessageHandler(const QString &channel, Handler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool BinaryMessenger::hasHandler(const QString &channel) const
{
    return m_handlers.contains(channel);
}

void BinaryMessenger::send(const QString &channel, QByteArray message, Reply reply, SharedBytes attachment)
{
    QPointer<BinaryMessenger> self(this);
    QPointer<BinaryMessenger> target = m_peer;
    if (!target)
        return;  // the other end is gone: nobody will ever answer
    target->enqueue([self, target, channel, message = std::move(message), reply = std::move(reply),
                     attachment = std::move(attachment)]() mutable {
        const auto it = target->m_handlers.constFind(channel);
        if (it == target->m_handlers.constEnd()) {
            // An unhandled channel is answered with nullopt, again through the sender's queue and
            // not from inside this delivery.
            if (reply && self)
                self->enqueue([reply = std::move(reply)] { reply(std::nullopt); });
            return;
        }
        // Copy the handler: it may replace itself while it runs.
        const Handler handler = it.value();
        Reply answer;
        if (reply) {
            // The handler may keep this and answer later. The first call moves the reply out, so
            // it works only once.
            answer = [self, reply = std::move(reply)](std::optional<QByteArray> bytes) mutable {
                if (!self)
                    return;
                self->enqueue(
                    [reply = std::move(reply), bytes = std::move(bytes)]() mutable { reply(std::move(bytes)); });
            };
        }
        handler(message, attachment, std::move(answer));
    });
}

void BinaryMessenger::enqueue(std::function<void()> delivery)
{
    QPointer<BinaryMessenger> self(this);
    // Queued even on the same thread, so send returns before the handler runs.
    QMetaObject::invokeMethod(
        this,
        [self, delivery = std::move(delivery)]() mutable {
            if (!self)
                return;
            self->m_pending.push_back(std::move(delivery));
            self->drain();
        },
        Qt::QueuedConnection);
}

void BinaryMessenger::drain()
{
    // A nested event loop inside a handler may bring us here again: the outer
    // delivery keeps draining once the handler returns.
    if (m_delivering)
        return;
    QPointer<BinaryMessenger> self(this);
    while (!m_pending.empty()) {
        // Taken out before it runs, since a nested event loop may add to m_pending meanwhile.
        auto delivery = std::move(m_pending.front());
        m_pending.pop_front();
        m_delivering = true;
        delivery();
        // The delivery may have destroyed this messenger; from then on no member may be touched,
        // not even m_delivering.
        if (!self)
            return;
        m_delivering = false;
    }
}

}  // namespace velmarine::channels
