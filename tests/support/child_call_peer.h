#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>

#include "tools/rtc_peer/line_peer.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::testing {

// The far end of a call: an engine with synthetic devices in a child process
// (velmarine-rtc-peer) that answers what this process offers, with signalling
// as JSON lines over the child's stdin and stdout (tools/rtc_peer/line_peer.h).
// Media between the two flows only inside the private network namespace the
// caller runs in (scripts/netns-run).
class ChildCallPeer
{
public:
    // The child's synthetic microphone and camera, and what runs it.
    struct Options
    {
        double toneHz = 880;
        int width = 320;
        int height = 240;
        int fps = 30;
        // A command that runs the child for us, with its arguments (the link
        // shaper, which puts it in a namespace of its own); empty: none.
        QStringList launcher = {};
    };

    // Starts the child; this side's call sends `stream`.
    ChildCallPeer(std::shared_ptr<rtc::MediaStream> stream, Options options);
    // Kills a child that is still running.
    ~ChildCallPeer();
    ChildCallPeer(const ChildCallPeer &) = delete;
    ChildCallPeer &operator=(const ChildCallPeer &) = delete;

    // The child has opened its devices.
    bool ready() const { return m_ready; }
    bool waitUntilReady(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Makes this side's connection and sends the offer; the child answers.
    QCoro::Task<> offer() { return m_peer.offer(); }
    // Offers and waits until the connection is up; false on a failure or time-out.
    bool connect(std::chrono::milliseconds timeout = std::chrono::seconds(15));
    // Asks the child for its figures (line_peer.h) and waits for them; empty when none came.
    QJsonObject report(std::chrono::milliseconds timeout = std::chrono::seconds(2));
    // Says goodbye, waits for the child to end, then closes this side's
    // connection and remote view. False when the child did not end in time.
    bool hangUp();

    tools::LinePeer &peer() { return m_peer; }
    qint64 processId() const { return m_process.processId(); }
    // The last failure either side reported; empty while all is well.
    const QString &error() const { return m_error; }

private:
    QProcess m_process;
    tools::LinePeer m_peer;
    bool m_ready = false;
    QJsonObject m_report;
    QString m_error;
};

}  // namespace velmarine::testing
