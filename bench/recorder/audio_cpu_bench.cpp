// CPU per second of recorded sound for each audio mode: "mic" capture through
// GStreamer (a synthetic 44.1 kHz stereo source made as fast as it can run),
// mono mix and resampling into the ring; "mic_clean" with the voice clean-up;
// "webrtc" the two engine taps feeding the rings; and the mixer's AAC encoding,
// common to all. Prints figures; fails on nothing.
#include <time.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "host/recorder/audio/clean_voice_feed.h"
#include "host/recorder/audio/gst_microphone.h"
#include "host/recorder/audio/pcm_mix.h"
#include "host/recorder/audio/pcm_sink.h"
#include "host/recorder/audio/voice_processor.h"
#include "host/recorder/ffmpeg_media_writer.h"
#include "host/recorder/ring_source.h"

#include <QTemporaryDir>

using namespace velmarine;
using namespace velmarine::host;

namespace {

// Each cost function drives one audio path with a fixed amount of sound, takes the process CPU
// time before and after, and divides the difference by kSeconds. The capture path runs on its own
// thread while the caller waits for a frame count; the tap and mixer paths are plain loops on the
// calling thread. The loops pop as much as they push, so the rings stay short and the figures do
// not include growing buffers. main runs the paths one after another, since the CPU clock covers
// the whole process.
constexpr double kSeconds = 60.0;

// The process clock adds up all threads, so work on GStreamer or encoder threads is counted, while
// time the caller spends asleep is not.
double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Runs kSeconds of a voice-like tone through one capture path; CPU ms per second of sound.
double captureCost(GstMicrophone::Format format,
                   const std::function<void(const float *const *, int, std::size_t, double)> &deliver)
{
    const int rate = format == GstMicrophone::Format::native ? 44100 : 48000;
    // The cast rounds down: at 44100 Hz, 60 s make 2583.98 buffers, so 2583 are asked for, which
    // hold 2644992 frames instead of 2646000.
    const auto buffers = static_cast<int>(kSeconds * rate / 1024);
    const QString description =
        QStringLiteral("audiotestsrc is-live=false samplesperbuffer=1024 num-buffers=%1 freq=220 volume=0.3 "
                       "! capsfilter caps=\"audio/x-raw,format=S16LE,rate=44100,channels=2\"")
            .arg(buffers);
    // Written by the capture callback and polled by this thread, hence atomic. Declared before the
    // microphone so that it is destroyed after it.
    std::atomic<std::size_t> frames{0};
    GstMicrophone microphone;
    const double before = cpuSeconds();
    const auto failure = microphone.start(GstMicrophone::fromDescription(description), format,
                                          [&](const float *const *planes, int channels, std::size_t count, double r) {
                                              deliver(planes, channels, count, r);
                                              // Counted after deliver returns, so the waiting
                                              // thread sees only frames that have gone through the
                                              // whole path.
                                              frames += count;
                                          });
    if (failure) {
        std::printf("capture failed: %s\n", qPrintable(*failure));
        return 0;
    }
    // The 1 % margin absorbs the rounded buffer count: at 44100 Hz the wait ends at 2619540
    // frames. It must stay below what the source yields, because the loop has no other exit.
    const auto expected = static_cast<std::size_t>(kSeconds * rate * 0.99);
    while (frames.load() < expected)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopping before the clock is read includes the teardown and ends the callbacks that refer to
    // locals here.
    microphone.stop();
    return (cpuSeconds() - before) * 1000.0 / kSeconds;
}

// "webrtc": the engine's two taps hand 10 ms buffers to the recorder's sinks.
double tapCost()
{
    auto mic = std::make_shared<RingSource>();
    auto remote = std::make_shared<RingSource>();
    PcmSink micSink(mic);
    PcmSink remoteSink(remote);
    std::vector<float> samples(480, 0.25f);
    const rtc::AudioBuffer buffer{samples.data(), 480, 1, 48000};
    const double before = cpuSeconds();
    for (int i = 0; i < static_cast<int>(kSeconds * 100); ++i) {
        micSink.render(buffer);
        remoteSink.render(buffer);
        // Every second turn takes 960 samples, the two 480-sample buffers pushed since the last
        // pop, so each ring is level again after 20 ms.
        if (i % 2 == 1) {
            mic->pop(960);
            remote->pop(960);
        }
    }
    return (cpuSeconds() - before) * 1000.0 / kSeconds;
}

// The mixer's side: 20 ms pieces popped from both rings, added, clipped and AAC-encoded.
double mixAndEncodeCost()
{
    QTemporaryDir dir;
    FfmpegMediaWriter writer;
    MediaWriterConfig config;
    config.path = dir.filePath(QStringLiteral("bench.mp4"));
    // No picture is ever appended here, so the small size only has to satisfy the writer.
    config.width = 64;
    config.height = 48;
    config.fps = 24;
    config.audio = true;
    if (writer.open(config)) {
        std::printf("writer failed\n");
        return 0;
    }
    writer.startSession();
    RingSource mic;
    RingSource remote;
    std::vector<float> piece(960, 0.25f);
    // Taken after open and startSession, so setting up the file and encoders stays out of the
    // figure.
    const double before = cpuSeconds();
    std::int64_t written = 0;
    for (int i = 0; i < static_cast<int>(kSeconds * 50); ++i) {
        mic.push(piece, 48000);
        remote.push(piece, 48000);
        // The position counts samples per channel, not bytes or milliseconds: 0, 960, 1920 and so
        // on. Both inputs are 0.25, so the sum of 0.5 stays below full scale.
        writer.appendAudio(mixToPcm16(mic.pop(960), remote.pop(960)), written);
        written += 960;
    }
    // Read before cancel, which leaves discarding the recording out of the cost.
    const double cost = (cpuSeconds() - before) * 1000.0 / kSeconds;
    writer.cancel();
    return cost;
}

}  // namespace

int main()
{
    auto ring = std::make_shared<RingSource>();
    const double mic = captureCost(GstMicrophone::Format::native,
                                   [&](const float *const *planes, int channels, std::size_t count, double rate) {
                                       ring->pushChannels(planes, nullptr, channels, count, rate);
                                       // Emptying the ring after each delivery keeps its length
                                       // from depending on how fast the source runs.
                                       ring->pop(ring->size());
                                   });
    auto feed = std::make_shared<CleanVoiceFeed>(VoiceProcessor::create(), ring);
    const double clean = captureCost(GstMicrophone::Format::mono48k,
                                     [&](const float *const *planes, int, std::size_t count, double) {
                                         // The mono48k format has one channel, so the first plane
                                         // holds all the sound.
                                         feed->push(planes[0], count);
                                         ring->pop(ring->size());
                                     });
    const double taps = tapCost();
    const double mix = mixAndEncodeCost();
    std::printf("CPU ms per second of sound (%.0f s each; capture includes the synthetic source)\n", kSeconds);
    std::printf("  mic        capture 44.1 kHz stereo -> ring: %6.2f ms/s\n", mic);
    std::printf("  mic_clean  capture + voice clean-up -> ring: %6.2f ms/s\n", clean);
    std::printf("  mixer      2 rings -> 16 bit -> AAC:         %6.2f ms/s\n", mix);
    std::printf("  webrtc     both taps (10 ms mono 48 kHz) -> rings: %6.2f ms/s (the call's own capture and decoding "
                "not counted)\n",
                taps);
    return 0;
}
