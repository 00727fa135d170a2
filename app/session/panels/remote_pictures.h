#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/session/media/renderer_view.h"

namespace velmarine::rtc {
class MediaStream;
class VideoRenderer;
struct RtcStatsReport;
}  // namespace velmarine::rtc

namespace velmarine::session {

class CallClock;
class CallTimer;
class RoomCall;
struct PeerLink;

// The pictures of the remote peers: one renderer per peer with a video stream,
// the view each panel shows, and a watchdog that takes a picture that stopped
// moving off its panel (the speaker card shows instead) until it moves again.
// Lives on the UI thread; the renderers live from a peer's first video stream
// to the session's next leave.
class RemotePictures final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kWatchdogInterval{1000};
    // A picture whose frame counter stood still longer than this counts as frozen.
    static constexpr qint64 kFrozenAfterMs = 2500;

    // What the pictures must ask of the session: the call whose peers they
    // show, and where each peer sits.
    class Session
    {
    public:
        virtual ~Session() = default;
        // The current call; null between calls.
        virtual std::shared_ptr<RoomCall> currentCall() const = 0;
        // The panel where this machine shows the peer.
        virtual std::optional<int> displaySlotOf(const QString &peerId) const = 0;
    };

    using RendererFactory = std::function<QCoro::Task<std::shared_ptr<rtc::VideoRenderer>>()>;
    // The frames the link's connection has received or decoded; none when its
    // statistics carry no count.
    using FrameCounter = std::function<QCoro::Task<std::optional<qint64>>(std::shared_ptr<PeerLink> link)>;

    struct Seams
    {
        std::shared_ptr<CallClock> clock;
        RendererFactory makeRenderer = createRemoteRenderer;
        FrameCounter frameCount = readFrameCount;
    };

    RemotePictures(Session &session, Seams seams, QObject *parent = nullptr);
    ~RemotePictures() override;

    // Shows a stream with a video track in the peer's renderer, made on its
    // first stream; attaches that come while it is made share that one renderer
    // and the last stream wins. A renderer made for a call that was left
    // meanwhile is disposed, never shown.
    QCoro::Task<> attachRemoteStream(QString peerId, std::shared_ptr<rtc::MediaStream> stream);

    void startPictureWatchdog();
    // One watchdog tick over the connected links with video of the current call.
    QCoro::Task<> checkRemotePictures();

    // The peer's picture at that panel: connected, not frozen, its camera on.
    core::VideoViewSource *viewForSlot(int slot) const;

    // The leave: stops the watchdog and hands over every renderer, ready or
    // being made (those are disposed when they are ready).
    std::vector<std::shared_ptr<rtc::VideoRenderer>> takeRenderers();
    // Each renderer shows nothing and is disposed, one after the other.
    static QCoro::Task<> disposeRenderers(std::vector<std::shared_ptr<rtc::VideoRenderer>> renderers);

    bool hasRenderer(const QString &peerId) const { return m_remoteRenderers.contains(peerId); }
    bool isPending(const QString &peerId) const { return m_pendingRenderers.contains(peerId); }
    std::shared_ptr<rtc::VideoRenderer> rendererOf(const QString &peerId) const;
    bool watchdogRunning() const { return m_watchdogTimer != nullptr; }

    // A new engine renderer, initialised.
    static QCoro::Task<std::shared_ptr<rtc::VideoRenderer>> createRemoteRenderer();
    static QCoro::Task<std::optional<qint64>> readFrameCount(std::shared_ptr<PeerLink> link);
    // Of the last "inbound-rtp" report whose "kind" (or, without one,
    // "mediaType") is "video": its "framesReceived", else its "framesDecoded".
    static std::optional<qint64> videoFrameCount(const std::vector<rtc::RtcStatsReport> &reports);

signals:
    // A picture came, went back to its card, or came back.
    void changed();

private:
    struct ViewDeleter
    {
        void operator()(RendererView *view) const;
    };
    struct Remote
    {
        std::shared_ptr<rtc::VideoRenderer> renderer;
        // The stage holds views by QPointer: deleted later, never under its paint.
        std::unique_ptr<RendererView, ViewDeleter> view;
    };
    // A renderer being made; the stream it will show first.
    struct Pending
    {
        std::shared_ptr<rtc::MediaStream> stream;
    };

    // The creation under way for the peer is still this one (no leave came meanwhile).
    bool isPendingWith(const QString &peerId, const std::shared_ptr<Pending> &pending) const;

    Session &m_session;
    Seams m_seams;
    std::map<QString, Remote> m_remoteRenderers;
    std::map<QString, std::shared_ptr<Pending>> m_pendingRenderers;
    std::unique_ptr<CallTimer> m_watchdogTimer;
    // Checked after every await: the session may be gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace velmarine::session
