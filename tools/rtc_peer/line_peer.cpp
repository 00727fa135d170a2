/*
 * Runs one end of a call whose signalling is newline-delimited JSON. Bytes given to receive() are
 * cut into lines and passed to handle(), which drives the connection, replies through send() or
 * emits a signal. One side calls offer(), the other reacts with answer(), and the first finishes
 * in applyAnswer(). Each of the two opening paths first goes through openConnection(), which sets
 * the shared connection used by the later steps. Arriving media is judged by figures: tone levels
 * from the play-out mix, and brightness and frame counts from the remote view.
 */
#include "tools/rtc_peer/line_peer.h"

#include <QFileDevice>
#include <QJsonDocument>
#include <QPointer>

#include <cmath>
#include <deque>
#include <mutex>
#include <numbers>

#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"

namespace velmarine::tools {

using channels::ChannelList;
using channels::ChannelMap;

namespace {
// Built outside the coroutines: g++ 12 miscompiles string-literal initializer lists inside one.
ChannelMap callConfiguration()
{
    // With no ICE servers, only the machine's own addresses become candidates, as there is no STUN
    // or TURN to ask.
    return ChannelMap{{"iceServers", ChannelList{}}, {"sdpSemantics", "unified-plan"}};
}
ChannelMap receiveConstraints()
{
    return ChannelMap{{"offerToReceiveAudio", true}, {"offerToReceiveVideo", true}};
}
}  // namespace

// Keeps the last 100 ms of the play-out mix and measures tones in it.
class LinePeer::Playout : public rtc::AudioRenderer
{
public:
    // 4800 samples are 100 ms at 48 kHz, the rate level() assumes. They hold exactly 44 cycles of
    // 440 Hz and 88 of 880 Hz, so a full window keeps one tone from leaking into the other's
    // reading.
    static constexpr std::size_t kWindow = 4800;

    void render(const rtc::AudioBuffer &buffer) override
    {
        // The lock lets render() and level() be called from different threads.
        std::lock_guard lock(m_mutex);
        // Samples are interleaved and only the first channel is kept: with two channels, indexes
        // 0, 2, 4 and so on.
        for (int i = 0; i < buffer.frames; ++i)
            m_samples.push_back(buffer.samples[i * buffer.channels]);
        while (m_samples.size() > kWindow)
            m_samples.pop_front();
    }

    // Goertzel filter: measures a single frequency without a full Fourier transform. A sine of
    // amplitude A over N samples gives a magnitude of about A * N / 2, so doubling the root and
    // dividing by N returns A.
    double level(double hz) const
    {
        std::lock_guard lock(m_mutex);
        const double coeff = 2 * std::cos(2 * std::numbers::pi * hz / 48000);
        double s1 = 0, s2 = 0;
        for (float x : m_samples) {
            const double s0 = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        // Rounding can push power just below zero, and its square root would be NaN. An empty
        // window reads 0 instead of dividing by zero.
        return m_samples.empty() ? 0 : 2 * std::sqrt(std::max(power, 0.0)) / double(m_samples.size());
    }

private:
    mutable std::mutex m_mutex;
    std::deque<float> m_samples;
};

LinePeer::LinePeer(QIODevice *out, std::shared_ptr<rtc::MediaStream> stream, QObject *parent)
    : QObject(parent)
    , m_out(out)
    , m_stream(std::move(stream))
    , m_playout(std::make_shared<Playout>())
{
    rtc::RtcEngine::shared().addPlayoutAudioRenderer(m_playout);
}

LinePeer::~LinePeer()
{
    rtc::RtcEngine::shared().removePlayoutAudioRenderer(m_playout);
}

void LinePeer::send(const QJsonObject &message)
{
    // Compact JSON escapes line breaks inside strings, so a multi-line SDP still fills one line
    // and '\n' can only mean the end of a message.
    m_out->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    if (auto *file = qobject_cast<QFileDevice *>(m_out))
        file->flush();
}

void LinePeer::receive(const QByteArray &data)
{
    // An unfinished line waits here for the next call: '{"type":' followed by '"bye"}\n' yields
    // one message, on the second call.
    m_buffer += data;
    int end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        const QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            handle(document.object());
    }
}

QCoro::Task<> LinePeer::openConnection()
{
    m_connection = co_await rtc::RtcEngine::shared().createPeerConnection(callConfiguration());
    // Handlers go in before any description is set, because setting the local one starts candidate
    // gathering.
    wireEvents();
}

void LinePeer::wireEvents()
{
    // The callbacks belong to the connection, which connection() shares with callers and which may
    // therefore outlive this object.
    QPointer<LinePeer> self(this);
    m_connection->setOnIceCandidate([self](const rtc::IceCandidate &candidate) {
        if (self)
            self->send(QJsonObject{{"type", "candidate"},
                                   {"candidate", candidate.candidate},
                                   {"sdpMid", candidate.sdpMid.value_or(QString())},
                                   {"sdpMLineIndex", candidate.sdpMLineIndex.value_or(-1)}});
    });
    m_connection->setOnTrack([self](const rtc::PeerConnection::TrackEvent &event) {
        if (self && event.track->kind() == QLatin1String("video") && !event.streams.empty())
            self->m_remoteView.setSrcObject(event.streams.front());
    });
}

void LinePeer::sendDescription(const rtc::SessionDescription &description)
{
    send(QJsonObject{{"type", description.type}, {"sdp", description.sdp}});
}

void LinePeer::sendError(const QString &message)
{
    send(QJsonObject{{"type", "error"}, {"message", message}});
}

QCoro::Task<> LinePeer::offer()
{
    QPointer<LinePeer> self(this);
    co_await openConnection();
    // Tracks must be added before createOffer() to be described in the offer.
    for (const auto &track : m_stream->getAudioTracks())
        co_await m_connection->addTrack(track, m_stream);
    for (const auto &track : m_stream->getVideoTracks())
        co_await m_connection->addTrack(track, m_stream);
    const auto description = co_await m_connection->createOffer(receiveConstraints());
    co_await m_connection->setLocalDescription(description);
    if (self)
        sendDescription(description);
}

// The description is taken by value because handle() passes a temporary, which is gone once the
// coroutine first suspends. handle() doesn't await the task either, so failures are caught here
// and sent to the offering side, where they surface as failed().
QCoro::Task<> LinePeer::answer(rtc::SessionDescription offer)
{
    QPointer<LinePeer> self(this);
    try {
        co_await openConnection();
        co_await m_connection->setRemoteDescription(offer);
        // With the remote offer already applied, these tracks can attach to the transceivers it
        // created instead of adding new media sections.
        for (const auto &track : m_stream->getAudioTracks())
            co_await m_connection->addTrack(track, m_stream);
        for (const auto &track : m_stream->getVideoTracks())
            co_await m_connection->addTrack(track, m_stream);
        const auto description = co_await m_connection->createAnswer();
        co_await m_connection->setLocalDescription(description);
        if (self)
            sendDescription(description);
    } catch (const std::exception &e) {
        if (self)
            sendError(QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> LinePeer::applyAnswer(rtc::SessionDescription answer)
{
    QPointer<LinePeer> self(this);
    try {
        co_await m_connection->setRemoteDescription(answer);
    } catch (const std::exception &e) {
        if (self)
            emit self->failed(QString::fromUtf8(e.what()));
    }
}

QJsonObject LinePeer::report() const
{
    QJsonObject levels;
    for (double hz : {440.0, 880.0})
        levels[QString::number(int(hz))] = m_playout->level(hz);
    auto *self = const_cast<LinePeer *>(this);
    double luma = 0;
    // A null frame has zero height, so the loops are skipped and luma stays 0. Otherwise it is the
    // mean grey value from 0 to 255: two pixels of 100 and 200 give 150.
    const QImage frame = self->m_remoteView.currentFrame().convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            luma += frame.constScanLine(y)[x];
    }
    if (!frame.isNull())
        luma /= double(frame.width()) * frame.height();
    return QJsonObject{{"type", "report"},
                       {"framesDecoded", qint64(m_connection ? m_connection->framesDecoded() : 0)},
                       {"framesShown", qint64(self->m_remoteView.framesReceived())},
                       {"luma", luma},
                       {"toneLevels", levels}};
}

double LinePeer::toneLevel(double hz) const
{
    return m_playout->level(hz);
}

void LinePeer::handle(const QJsonObject &message)
{
    const QString type = message.value("type").toString();
    if (type == QLatin1String("offer")) {
        answer({QStringLiteral("offer"), message.value("sdp").toString()});
    } else if (type == QLatin1String("answer") && m_connection) {
        applyAnswer({QStringLiteral("answer"), message.value("sdp").toString()});
    } else if (type == QLatin1String("candidate") && m_connection) {
        rtc::IceCandidate candidate{message.value("candidate").toString(), message.value("sdpMid").toString(),
                                    std::nullopt};
        // 0 is a valid index, so a missing or non-numeric field defaults to -1 and leaves the
        // optional unset.
        const int index = message.value("sdpMLineIndex").toInt(-1);
        if (index >= 0)
            candidate.sdpMLineIndex = index;
        m_connection->addCandidate(candidate);
    } else if (type == QLatin1String("report-request")) {
        send(report());
    } else if (type == QLatin1String("report")) {
        emit reportReceived(message);
    } else if (type == QLatin1String("error")) {
        emit failed(message.value("message").toString());
    } else if (type == QLatin1String("ready")) {
        emit readyReceived();
    } else if (type == QLatin1String("bye")) {
        emit byeReceived();
    }
}

}  // namespace velmarine::tools
