/*
 * Runs the far end of a call as a child process and drives this end through m_peer. The child's
 * output is fed to m_peer, whose signals set m_ready, m_report and m_error; the waiting methods
 * run the event loop until one of these, the process state or the connection state changes. They
 * therefore belong on the thread that owns this object.
 */
#include "tests/support/child_call_peer.h"

#include "platform/rtc/peer_connection.h"
#include "platform/rtc/video_renderer.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::testing {

using namespace std::chrono_literals;

ChildCallPeer::ChildCallPeer(std::shared_ptr<rtc::MediaStream> stream, Options options)
    : m_peer(&m_process, std::move(stream))
{
    QStringList command{QStringLiteral(VELMARINE_RTC_PEER), "--tone",   QString::number(options.toneHz), "--width",
                        QString::number(options.width),     "--height", QString::number(options.height), "--fps",
                        QString::number(options.fps)};
    // The launcher goes in front, so its first word becomes the program and the peer's path one of
    // its arguments; with no launcher the peer itself is the program.
    command = options.launcher + command;
    m_process.setProgram(command.takeFirst());
    m_process.setArguments(command);
    // The child's error output goes to the test's own, leaving standard output to the signalling
    // lines.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_peer,
                     [this] { m_peer.receive(m_process.readAllStandardOutput()); });
    QObject::connect(&m_peer, &tools::LinePeer::readyReceived, [this] { m_ready = true; });
    QObject::connect(&m_peer, &tools::LinePeer::reportReceived, [this](const QJsonObject &r) { m_report = r; });
    QObject::connect(&m_peer, &tools::LinePeer::failed, [this](const QString &message) { m_error = message; });
    QObject::connect(&m_process, &QProcess::errorOccurred,
                     [this](QProcess::ProcessError) { m_error = m_process.errorString(); });
    // Started last, with every handler connected, so that a failed start also lands in m_error.
    m_process.start();
}

ChildCallPeer::~ChildCallPeer()
{
    // What the child says while it is killed is of no interest, and must not
    // reach members that go before the process does.
    m_process.disconnect();
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ChildCallPeer::waitUntilReady(std::chrono::milliseconds timeout)
{
    // An error or an early exit ends the wait at once; m_ready then tells success from those.
    return processEventsUntil(
               [this] { return m_ready || !m_error.isEmpty() || m_process.state() == QProcess::NotRunning; }, timeout)
        && m_ready;
}

bool ChildCallPeer::connect(std::chrono::milliseconds timeout)
{
    // Must come before the connection is fetched, as offering is what makes it. This step has
    // blockingWait's own time limit and throws when it fails; `timeout` covers only the wait
    // below.
    blockingWait(offer());
    const auto connection = m_peer.connection();
    return processEventsUntil(
               [&] {
                   return connection->connectionState() == rtc::PeerConnectionState::Connected
                       || connection->connectionState() == rtc::PeerConnectionState::Failed || !m_error.isEmpty();
               },
               timeout)
        && connection->connectionState() == rtc::PeerConnectionState::Connected;
}

QJsonObject ChildCallPeer::report(std::chrono::milliseconds timeout)
{
    // Emptied first, so an earlier report is not taken for the answer to this request.
    m_report = {};
    m_peer.requestReport();
    processEventsUntil([this] { return !m_report.isEmpty(); }, timeout);
    return m_report;
}

bool ChildCallPeer::hangUp()
{
    m_peer.send(QJsonObject{{"type", "bye"}});
    const bool ended = processEventsUntil([this] { return m_process.state() == QProcess::NotRunning; }, 10s);
    // There is no connection to close if no offer was made. This side is closed even when the
    // child did not end.
    if (const auto connection = m_peer.connection())
        blockingWait(connection->close());
    blockingWait(m_peer.remoteView().dispose());
    return ended;
}

}  // namespace velmarine::testing
