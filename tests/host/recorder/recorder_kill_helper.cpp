// Records through the recorder channel with the host's own services until it is
// killed: prints "appended N" after every frame the recorder took, so the test
// knows how much was sent when it kills the process.
#include <QCoreApplication>
#include <QTimer>

#include <cmath>
#include <cstdio>

#include "host/recorder/audio/gst_audio_capture.h"
#include "host/recorder/mp4_recorder.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"

using namespace velmarine;
using channels::ChannelMap;
using channels::MethodResponse;

// The order of events is start, answer, then frames: the timer is set up first but begins only
// once the recorder has accepted the start. Width, height and rate must be positive, since they
// are used as divisors.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: recorder_kill_helper PATH WIDTH HEIGHT FPS\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int fps = std::atoi(argv[4]);

    channels::BinaryMessenger hostEnd;
    channels::BinaryMessenger appEnd;
    channels::BinaryMessenger::link(&hostEnd, &appEnd);
    // The host's services, with a test tone standing in for the microphone.
    host::RecorderServices services = host::RecorderServices::host();
    // Only the sound source is swapped; the other services stay the host's. `is-live=true` makes
    // the tone arrive at the pace of real time, as a microphone's sound does.
    services.audio = std::make_shared<host::GstAudioCapture>(std::vector<host::GstMicrophone::SourceFactory>{
        host::GstMicrophone::fromDescription(QStringLiteral("audiotestsrc is-live=true freq=440 volume=0.3"))});
    const auto recorder = host::Mp4Recorder::create(&hostEnd, std::move(services));
    channels::MethodChannel channel(&appEnd, QString::fromLatin1(host::Mp4Recorder::kChannelName));

    // One buffer is repainted for every frame. The non-const data() call in the timer detaches it
    // first if an earlier call still shares it, so pixels on their way are not painted over.
    QByteArray picture(static_cast<qsizetype>(width) * height * 4, '\0');
    long long appended = 0;
    int sent = 0;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // A bar that moves across a gradient, so every frame differs.
        auto *p = reinterpret_cast<unsigned char *>(picture.data());
        // The bar steps 7 pixels a frame and wraps at the width: at 320 wide, frame 45 puts it at
        // 315 and frame 46 at 2. It is 23 pixels wide, cut off at the picture's edges.
        const int bar = (sent * 7) % width;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                unsigned char *px = p + (static_cast<qsizetype>(y) * width + x) * 4;
                const bool onBar = std::abs(x - bar) < 12;
                px[0] = onBar ? 255 : static_cast<unsigned char>(x * 255 / width);
                px[1] = static_cast<unsigned char>(y * 255 / height);
                px[2] = onBar ? 0 : 128;
                px[3] = 255;
            }
        }
        ++sent;
        channel.invokeMethod(QStringLiteral("frame"), ChannelMap{{"data", picture}, {"w", width}, {"h", height}},
                             [&appended](MethodResponse r) {
                                 const bool *ok = r.value.get<bool>();
                                 if (ok && *ok) {
                                     std::printf("appended %lld\n", ++appended);
                                     // Output to a pipe is buffered, and a killed process never
                                     // flushes it, so each line is pushed out at once for the
                                     // count to be current.
                                     std::fflush(stdout);
                                 }
                             });
    });
    channel.invokeMethod(
        QStringLiteral("start"),
        ChannelMap{{"path", path}, {"width", width}, {"height", height}, {"fps", fps}, {"audio", "mic"}},
        [&timer, fps](MethodResponse r) {
            if (!r.isSuccess()) {
                std::fprintf(stderr, "start failed: %s\n", qPrintable(r.message));
                QCoreApplication::exit(1);
                return;
            }
            // Whole milliseconds: 24 fps gives 41 ms, so frames come slightly faster than the
            // nominal rate.
            timer.start(1000 / fps);
        });
    return app.exec();
}
