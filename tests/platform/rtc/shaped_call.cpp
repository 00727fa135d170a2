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
    m_child.setProgram(QStringLiteral(VELMARINE_LINK_SHAPER));
    m_child.setArguments(QStringList{"--control", m_control} + shape
                         + QStringList{"--", QStringLiteral(VELMARINE_RTC_PEER), "--tone", "880", "--width",
                                       QString::number(width), "--height", QString::number(height)});
    m_child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_peer = std::make_unique<tools::LinePeer>(&m_child, m_stream);
    QObject::connect(&m_child, &QProcess::readyReadStandardOutput,
                     [this] { m_peer->receive(m_child.readAllStandardOutput()); });
    QObject::connect(m_peer.get(), &tools::LinePeer::readyReceived, [this] { m_ready = true; });
    QObject::connect(m_peer.get(), &tools::LinePeer::reportReceived, [this](const QJsonObject &r) { m_report = r; });
    m_child.start();
    m_started.start();
}

ShapedCall::~ShapedCall()
{
    m_peer->send(QJsonObject{{"type", "bye"}});
    if (!m_child.waitForFinished(10000))
        m_child.kill();
    if (auto connection = m_peer->connection())
        blockingWait(connection->close());
    blockingWait(m_peer->remoteView().dispose());
    blockingWait(m_stream->dispose());
}

bool ShapedCall::connect()
{
    if (!processEventsUntil([&] { return m_ready; }, 20s))
        return false;
    blockingWait(m_peer->offer());
    return processEventsUntil([&] { return m_peer->connection()->connectionState() == PeerConnectionState::Connected; },
                              20s);
}

void ShapedCall::shape(const QByteArray &line) const
{
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, m_control.toUtf8().constData(), sizeof address.sun_path - 1);
    ::sendto(fd, line.constData(), std::size_t(line.size()), 0, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::close(fd);
}

PeerConnection::VideoSendState ShapedCall::sending() const
{
    return m_peer->connection()->videoSendState().value_or(PeerConnection::VideoSendState{});
}

std::uint64_t ShapedCall::framesDecoded() const
{
    return m_peer->connection() ? m_peer->connection()->framesDecoded() : 0;
}

bool ShapedCall::picturesKeepMoving(int looks)
{
    for (int i = 0; i < looks; ++i) {
        const auto before = framesDecoded();
        if (!processEventsUntil([&] { return framesDecoded() > before + 5; }, 5s))
            return false;
    }
    return true;
}

bool ShapedCall::farEndReceives()
{
    return processEventsUntil([&] {
        m_report = {};
        m_peer->requestReport();
        processEventsUntil([&] { return !m_report.isEmpty(); }, 2s);
        return m_report.value("framesDecoded").toInteger() > 20
            && m_report.value("toneLevels").toObject().value("440").toDouble() > 0.03;
    });
}

double ShapedCall::farToneLevel() const
{
    return m_peer->toneLevel(880);
}

}  // namespace velmarine::rtc::testing
