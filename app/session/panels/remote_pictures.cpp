/*
 * Turns each peer's video stream into a view for a panel and withdraws that view when the picture
 * stops moving. attachRemoteStream makes one renderer per peer across an await, with a pending
 * entry standing in until the renderer is ready. The watchdog reads frame counters once per
 * interval and sets the frozen mark on the call's link, which viewForSlot reads when the stage
 * asks for a picture. At the leave takeRenderers empties both maps before disposeRenderers runs,
 * and the missing pending entry tells a creation still under way that its renderer is no longer
 * wanted.
 */
#include "app/session/panels/remote_pictures.h"

#include <cmath>

#include "app/session/call/call_clock.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_stats_report.h"
#include "platform/rtc/video_renderer.h"
#include "platform/util/detached_task.h"

namespace velmarine::session {

namespace {

// Counters are whole and far below 2^53; anything else from the engine is no count.
std::optional<qint64> wholeCount(const channels::ChannelValue &value)
{
    if (const auto *count = value.get<std::int64_t>())
        return *count >= 0 ? std::optional<qint64>(*count) : std::nullopt;
    if (const auto *count = value.get<double>()) {
        constexpr double kMaxExact = 9007199254740992.0;  // 2^53
        // The range is tested before the cast, because converting a double that qint64 cannot hold
        // is undefined. 120.0 gives 120, while 120.5, -1.0 and NaN give no count.
        if (std::isfinite(*count) && *count >= 0 && *count <= kMaxExact && std::floor(*count) == *count)
            return static_cast<qint64>(*count);
    }
    return std::nullopt;
}

QString textOf(const channels::ChannelMap &values, const QString &key)
{
    // A missing key and a value that is not text both come out as an empty string; videoFrameCount
    // needs its own contains test to tell them apart.
    const auto it = values.find(key);
    const auto *text = it == values.end() ? nullptr : it->second.get<QString>();
    return text ? *text : QString();
}

}  // namespace

void RemotePictures::ViewDeleter::operator()(RendererView *view) const
{
    // The view stays alive until control is back in the event loop, so a pointer got from
    // viewForSlot earlier in the same turn can still be used.
    view->deleteLater();
}

RemotePictures::RemotePictures(Session &session, Seams seams, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_seams(std::move(seams))
{
}

// Defined here because the header only forward-declares CallTimer, and a unique_ptr needs the
// whole type to delete it.
RemotePictures::~RemotePictures() = default;

QCoro::Task<> RemotePictures::attachRemoteStream(QString peerId, std::shared_ptr<rtc::MediaStream> stream)
{
    // A stream with sound alone changes nothing: a picture the peer already has stays.
    if (!stream || stream->getVideoTracks().empty())
        co_return;
    if (const auto ready = m_remoteRenderers.find(peerId); ready != m_remoteRenderers.end()) {
        ready->second.renderer->setSrcObject(std::move(stream));
        emit changed();
        co_return;
    }
    if (const auto pending = m_pendingRenderers.find(peerId); pending != m_pendingRenderers.end()) {
        // The creation under way reads this field after its await, so replacing the stream here is
        // enough and no second renderer is made.
        pending->second->stream = std::move(stream);
        co_return;
    }

    // Shared, so that the pointer also serves as the identity of this attempt: after a leave the
    // same peer may have a newer entry under the same id, and isPendingWith tells the two apart.
    const auto pending = std::make_shared<Pending>(Pending{std::move(stream)});
    m_pendingRenderers[peerId] = pending;
    const std::weak_ptr<int> alive = m_alive;
    std::shared_ptr<rtc::VideoRenderer> renderer;
    try {
        renderer = co_await m_seams.makeRenderer();
    } catch (...) {
        // The peer stays without a picture; its card shows.
        if (!alive.expired() && isPendingWith(peerId, pending))
            m_pendingRenderers.erase(peerId);
        throw;
    }
    // The call was left (or the session went) while the renderer was made: it
    // must not land in the next call's pictures.
    if (alive.expired() || !isPendingWith(peerId, pending)) {
        std::vector<std::shared_ptr<rtc::VideoRenderer>> stray{std::move(renderer)};
        co_await disposeRenderers(std::move(stray));
        co_return;
    }
    m_pendingRenderers.erase(peerId);
    // Taken from the pending entry and not from the parameter, which was moved away and may have
    // been superseded during the await.
    renderer->setSrcObject(pending->stream);
    // The view is built before the next line moves the renderer away; swapped round, it would get
    // a null one.
    auto view = std::unique_ptr<RendererView, ViewDeleter>(new RendererView(renderer, false));
    m_remoteRenderers[peerId] = Remote{std::move(renderer), std::move(view)};
    emit changed();
}

QCoro::Task<std::shared_ptr<rtc::VideoRenderer>> RemotePictures::createRemoteRenderer()
{
    auto renderer = std::make_shared<rtc::VideoRenderer>();
    co_await renderer->initialize();
    co_return renderer;
}

void RemotePictures::startPictureWatchdog()
{
    m_watchdogTimer.reset();
    m_watchdogTimer = m_seams.clock->start(kWatchdogInterval, true, [this] {
        util::startDetached(checkRemotePictures(), QStringLiteral("VLREC picture watchdog"));
    });
}

QCoro::Task<> RemotePictures::checkRemotePictures()
{
    const auto call = m_session.currentCall();
    if (!call)
        co_return;
    const std::weak_ptr<int> alive = m_alive;
    bool anyFlipped = false;
    // A snapshot: links come and go while the statistics are read.
    for (const PeerLinkState &state : call->links()) {
        if (!state.connectedWithVideo())
            continue;
        const std::shared_ptr<PeerLink> link = call->peerLinks().link(state.peerId);
        if (!link)
            continue;
        std::optional<qint64> count;
        try {
            count = co_await m_seams.frameCount(link);
        } catch (...) {
            continue;  // tried again at the next tick
        }
        // The alive test comes first, since m_session may be touched only while this object
        // exists. A call that changed during the read ends the tick, so old links are not marked.
        if (alive.expired() || m_session.currentCall() != call)
            co_return;
        if (!count)
            continue;
        const qint64 now = m_seams.clock->nowMs();
        // The time kept is when a tick saw the change. With the last change seen at 10000, ticks
        // at 11000 and 12000 find 1000 and 2000 ms; the one at 13000 finds 3000, above 2500, and
        // marks the link frozen. A link whose count has not changed yet has no time to measure
        // from and is left alone.
        if (*count != link->lastFrameCount) {
            link->lastFrameCount = *count;
            link->lastFrameChangeMs = now;
            if (link->frozen) {
                link->frozen = false;
                anyFlipped = true;
            }
        } else if (!link->frozen && link->lastFrameChangeMs > 0 && now - link->lastFrameChangeMs > kFrozenAfterMs) {
            link->frozen = true;
            anyFlipped = true;
        }
    }
    // One signal covers all links that flipped in this tick.
    if (anyFlipped)
        emit changed();
}

core::VideoViewSource *RemotePictures::viewForSlot(int slot) const
{
    const auto call = m_session.currentCall();
    if (!call)
        return nullptr;
    const QSet<QString> cameraOff = call->cameraOffPeers();
    core::VideoViewSource *found = nullptr;
    // Runs through the whole map, so when two peers share a panel the last in id order wins, the
    // same choice PanelSlots::peerAtSlot documents.
    for (const auto &[peerId, remote] : m_remoteRenderers) {
        if (m_session.displaySlotOf(peerId) != slot || cameraOff.contains(peerId))
            continue;
        const auto link = call->peerLinks().link(peerId);
        if (link && link->connected && !link->frozen)
            found = remote.view.get();
    }
    return found;
}

std::vector<std::shared_ptr<rtc::VideoRenderer>> RemotePictures::takeRenderers()
{
    m_watchdogTimer.reset();
    std::vector<std::shared_ptr<rtc::VideoRenderer>> renderers;
    // The renderers are moved out before the map is cleared, so the caller can still detach and
    // dispose them after their entries are gone.
    for (auto &[peerId, remote] : m_remoteRenderers)
        renderers.push_back(std::move(remote.renderer));
    m_remoteRenderers.clear();
    m_pendingRenderers.clear();
    return renderers;
}

QCoro::Task<> RemotePictures::disposeRenderers(std::vector<std::shared_ptr<rtc::VideoRenderer>> renderers)
{
    for (const auto &renderer : renderers) {
        renderer->setSrcObject(nullptr);
        co_await renderer->dispose();
    }
}

bool RemotePictures::isPendingWith(const QString &peerId, const std::shared_ptr<Pending> &pending) const
{
    const auto it = m_pendingRenderers.find(peerId);
    return it != m_pendingRenderers.end() && it->second == pending;
}

std::shared_ptr<rtc::VideoRenderer> RemotePictures::rendererOf(const QString &peerId) const
{
    const auto it = m_remoteRenderers.find(peerId);
    return it == m_remoteRenderers.end() ? nullptr : it->second.renderer;
}

QCoro::Task<std::optional<qint64>> RemotePictures::readFrameCount(std::shared_ptr<PeerLink> link)
{
    if (!link->peerConnection)
        co_return std::nullopt;
    const std::vector<rtc::RtcStatsReport> reports = co_await link->peerConnection->getStats();
    co_return videoFrameCount(reports);
}

std::optional<qint64> RemotePictures::videoFrameCount(const std::vector<rtc::RtcStatsReport> &reports)
{
    const rtc::RtcStatsReport *last = nullptr;
    for (const rtc::RtcStatsReport &report : reports) {
        if (report.type != QLatin1String("inbound-rtp"))
            continue;
        QString kind = textOf(report.values, QStringLiteral("kind"));
        // The older key is tried only when "kind" is absent; a "kind" that is present but empty or
        // not text does not fall back.
        if (kind.isEmpty() && !report.values.contains(QStringLiteral("kind")))
            kind = textOf(report.values, QStringLiteral("mediaType"));
        if (kind == QLatin1String("video"))
            last = &report;
    }
    if (!last)
        return std::nullopt;
    for (const QString &key : {QStringLiteral("framesReceived"), QStringLiteral("framesDecoded")}) {
        // The first key present decides: an unusable "framesReceived" gives no count even if
        // "framesDecoded" is there, so the watchdog skips the link for that tick.
        if (const auto value = last->values.find(key); value != last->values.end())
            return wholeCount(value->second);
    }
    return std::nullopt;
}

}  // namespace velmarine::session
