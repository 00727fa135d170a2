#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QJsonObject>
#include <QObject>

#include <QCoroTask>

#include <functional>
#include <memory>

#include "platform/rtc/audio_renderer.h"
#include "platform/rtc/peer_connection.h"
#include "platform/rtc/video_renderer.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::tools {

// One side of a call between two processes, for the engine's tests and
// benchmarks: descriptions and candidates travel as JSON lines over a pair of
// pipes (a child's stdin/stdout, or a QProcess). The side that receives an
// offer answers it, adding its tracks after the remote description.
// Messages: {"type": "offer"|"answer", "sdp"}, {"type": "candidate",
// "candidate", "sdpMid", "sdpMLineIndex"}, {"type": "report-request"},
// {"type": "report", "framesDecoded", "framesShown", "luma", "toneLevels": {hz: level}},
// {"type": "error", "message"}, {"type": "ready"} (devices open), {"type": "bye"}.
class LinePeer : public QObject
{
    Q_OBJECT
public:
    // Writes its messages to out; what the other side sent comes in through receive().
    LinePeer(QIODevice *out, std::shared_ptr<rtc::MediaStream> stream, QObject *parent = nullptr);
    ~LinePeer() override;

    // Makes the connection, adds the tracks and sends the offer.
    QCoro::Task<> offer();
    void send(const QJsonObject &message);
    // Bytes from the other side, in any pieces; whole lines are handled.
    void receive(const QByteArray &data);
    // The parent's way to ask the other process for its figures.
    void requestReport() { send(QJsonObject{{"type", "report-request"}}); }
    QJsonObject report() const;

    std::shared_ptr<rtc::PeerConnection> connection() const { return m_connection; }
    rtc::VideoRenderer &remoteView() { return m_remoteView; }
    // Remote voices as played out by this process's engine, at 48 kHz mono.
    double toneLevel(double hz) const;

signals:
    void readyReceived();
    void reportReceived(const QJsonObject &report);
    void byeReceived();
    void failed(const QString &message);

private:
    void handle(const QJsonObject &message);
    QCoro::Task<> answer(rtc::SessionDescription offer);
    QCoro::Task<> applyAnswer(rtc::SessionDescription answer);
    QCoro::Task<> openConnection();
    void wireEvents();
    void sendDescription(const rtc::SessionDescription &description);
    void sendError(const QString &message);

    QIODevice *m_out;
    QByteArray m_buffer;
    std::shared_ptr<rtc::MediaStream> m_stream;
    std::shared_ptr<rtc::PeerConnection> m_connection;
    rtc::VideoRenderer m_remoteView;
    class Playout;
    std::shared_ptr<Playout> m_playout;
};

}  // namespace velmarine::tools
