/*
 * Runs a call against a child process started through the link shaper and lets a test change the
 * link meanwhile. The constructor opens the local stream and launches the child; connect() must
 * succeed before the media checks can pass. shape() bypasses the call: its line goes as a datagram
 * to the control path given to the shaper at launch. Most checks read our own peer, while
 * farEndReceives() relies on the child's reports.
 */
#include "tests/platform/rtc/shaped_call.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/rtc/media_stream.h"
#include "tests/platform/rtc/rtc_test_support.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc::testing {

using namespace std::chrono_literals;
using velmarine::testing::blockingWait;
using velmarine::testing::processEventsUntil;

ShapedCall::ShapedCall(int width, int height, const QStringList &shape)
{
    m_stream = openSyntheticStream(440, width, height);
    m_control = m_dir.filePath(QStringLiteral("control"));
    m_child = std::make_unique<velmarine::testing::ChildCallPeer>(
        m_stream,
        velmarine::testing::ChildCallPeer::Options{
            .toneHz = 880,
            .width = width,
            .height = height,
            .launcher = QStringList{QStringLiteral(VELMARINE_LINK_SHAPER), "--control", m_control} + shape
                + QStringList{"--"}});
    m_started.start();
}

ShapedCall::~ShapedCall()
{
    // Hang up while the stream still exists, then drop the child, and only then dispose of the
    // stream it was given.
    m_child->hangUp();
    m_child.reset();
    blockingWait(m_stream->dispose());
}

bool ShapedCall::connect()
{
    return m_child->waitUntilReady(20s) && m_child->connect(20s);
}

void ShapedCall::shape(const QByteArray &line) const
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // At most size - 1 bytes are copied into the zeroed address, so the path stays terminated.
    std::strncpy(address.sun_path, m_control.toUtf8().constData(), sizeof address.sun_path - 1);
    ::sendto(fd, line.constData(), std::size_t(line.size()), 0, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::close(fd);
}

PeerConnection::VideoSendState ShapedCall::sending() const
{
    return m_child->peer().connection()->videoSendState().value_or(PeerConnection::VideoSendState{});
}

std::uint64_t ShapedCall::framesDecoded() const
{
    const auto connection = m_child->peer().connection();
    return connection ? connection->framesDecoded() : 0;
}

bool ShapedCall::picturesKeepMoving(int looks)
{
    for (int i = 0; i < looks; ++i) {
        const auto before = framesDecoded();
        // Each look needs at least six new frames within 5 s: from 100, the count must reach 106.
        if (!processEventsUntil([&] { return framesDecoded() > before + 5; }, 5s))
            return false;
    }
    return true;
}

bool ShapedCall::farEndReceives()
{
    return processEventsUntil([&] {
        const QJsonObject report = m_child->report();
        return report.value("framesDecoded").toInteger() > 20
            && report.value("toneLevels").toObject().value("440").toDouble() > 0.03;
    });
}

double ShapedCall::farToneLevel() const
{
    return m_child->peer().toneLevel(880);
}

}  // namespace velmarine::rtc::testing
