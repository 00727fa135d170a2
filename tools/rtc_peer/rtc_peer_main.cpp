// velmarine-rtc-peer: one engine with synthetic devices, answering the call
// its parent offers over stdin/stdout (see line_peer.h). Used by the engine's
// two-process test and benchmarks, always inside a private network namespace.
// Usage: velmarine-rtc-peer [--tone HZ] [--width W] [--height H] [--fps F]
#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>

#include <QCoroTask>

#include <cstdio>
#include <unistd.h>

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tools/rtc_peer/line_peer.h"

using namespace velmarine;

namespace {

// Maps are built outside the coroutine: g++ 12 miscompiles string-literal
// initializer lists inside one.
channels::ChannelMap cameraAndMicrophone(int width, int height, int fps)
{
    return channels::ChannelMap{
        {"audio", true}, {"video", channels::ChannelMap{{"width", width}, {"height", height}, {"frameRate", fps}}}};
}

void failStart(QFile *out, const QString &message)
{
    out->write(QJsonDocument(QJsonObject{{"type", "error"}, {"message", message}}).toJson(QJsonDocument::Compact)
               + '\n');
    QCoreApplication::exit(1);
}

void announce(tools::LinePeer *peer)
{
    peer->send(QJsonObject{{"type", "ready"}});
}

QCoro::Task<> hangUp(std::shared_ptr<rtc::PeerConnection> connection, std::shared_ptr<rtc::MediaStream> stream)
{
    if (connection)
        co_await connection->close();
    co_await stream->dispose();
}

QCoro::Task<> run(double tone, int width, int height, int fps, QSocketNotifier *input, QFile *out)
{
    rtc::EngineSettings settings;
    settings.syntheticDevices = true;
    settings.hardwareDevices = false;
    settings.audioOutput = false;
    settings.syntheticToneHz = tone;
    rtc::RtcEngine::shared().setSettings(settings);
    std::shared_ptr<rtc::MediaStream> stream;
    try {
        stream = co_await rtc::RtcEngine::shared().mediaDevices().getUserMedia(cameraAndMicrophone(width, height, fps));
    } catch (const std::exception &e) {
        failStart(out, QString::fromUtf8(e.what()));
        co_return;
    }
    auto *peer = new tools::LinePeer(out, stream, qApp);
    // Read straight from the pipe: QFile::readAll on stdin blocks until end of file.
    QObject::connect(input, &QSocketNotifier::activated, peer, [peer] {
        char data[65536];
        const ssize_t n = ::read(fileno(stdin), data, sizeof data);
        if (n <= 0) {
            QCoreApplication::quit();  // the parent went away
            return;
        }
        peer->receive(QByteArray(data, int(n)));
    });
    QObject::connect(peer, &tools::LinePeer::byeReceived, qApp, [peer, stream] {
        QCoro::connect(hangUp(peer->connection(), stream), qApp, [peer] {
            delete peer;
            QCoreApplication::quit();
        });
    });
    announce(peer);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    QCommandLineOption tone("tone", "synthetic microphone pitch", "hz", "880");
    QCommandLineOption width("width", "camera width", "px", "640");
    QCommandLineOption height("height", "camera height", "px", "360");
    QCommandLineOption fps("fps", "camera frame rate", "fps", "30");
    parser.addOptions({tone, width, height, fps});
    parser.process(app);

    QFile out;
    out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered);
    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QTimer::singleShot(0, [&] {
        QCoro::connect(run(parser.value(tone).toDouble(), parser.value(width).toInt(), parser.value(height).toInt(),
                           parser.value(fps).toInt(), &input, &out),
                       &app, [] {});
    });
    return app.exec();
}
