#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include "platform/rtc/peer_connection.h"
#include "tests/support/child_call_peer.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::rtc::testing {

// One call across velmarine-link-shaper, for the network tests and bench:
// this process offers with a synthetic camera (and a 440 Hz tone),
// velmarine-rtc-peer answers from the shaper's second namespace (880 Hz).
class ShapedCall
{
public:
    // shape: the shaper's options ("--rate", "1000", ...).
    ShapedCall(int width, int height, const QStringList &shape);
    ~ShapedCall();

    // Until the far end opened its devices and the connection is up.
    bool connect();
    // Changes the link mid-call: "rate 500", "loss 0.02", ...
    void shape(const QByteArray &line) const;
    PeerConnection::VideoSendState sending() const;
    std::uint64_t framesDecoded() const;
    // Frames we decode from the far end keep coming, over several looks.
    bool picturesKeepMoving(int looks = 5);
    // The far end decodes our frames and hears our tone.
    bool farEndReceives();
    // The far end's tone in our play-out, now.
    double farToneLevel() const;
    // Since the shaper started, in ms: the time base of its interval reports.
    qint64 sinceStartMs() const { return m_started.elapsed(); }

private:
    QTemporaryDir m_dir;
    QString m_control;
    std::shared_ptr<MediaStream> m_stream;
    std::unique_ptr<velmarine::testing::ChildCallPeer> m_child;
    QElapsedTimer m_started;
};

}  // namespace velmarine::rtc::testing
