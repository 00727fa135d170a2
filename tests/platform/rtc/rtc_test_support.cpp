/*
 * Runs the shared engine on generated picture and sound, and measures what comes out of it. A
 * stream is opened by first switching the engine to synthetic devices and then asking for a camera
 * and microphone. On the sound side, delivered chunks are appended to one mono history under a
 * mutex, and the measurements work on a copy of its latest samples, so the lock is not held while
 * they calculate.
 */
#include "tests/platform/rtc/rtc_test_support.h"

#include <cmath>
#include <numbers>

#include "platform/rtc/media_devices.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/rtc_engine.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::rtc::testing {

using channels::ChannelMap;

void useSyntheticDevices(double toneHz)
{
    EngineSettings settings;
    settings.syntheticDevices = true;
    settings.hardwareDevices = false;
    settings.audioOutput = false;
    settings.syntheticToneHz = toneHz;
    RtcEngine::shared().setSettings(settings);
}

ChannelMap cameraAndMicrophone(int width, int height, int frameRate)
{
    return ChannelMap{
        {"audio", true},
        {"video", ChannelMap{{"facingMode", "user"}, {"width", width}, {"height", height}, {"frameRate", frameRate}}}};
}

std::shared_ptr<MediaStream> openSyntheticStream(double toneHz, int width, int height)
{
    useSyntheticDevices(toneHz);
    return velmarine::testing::blockingWait(
        RtcEngine::shared().mediaDevices().getUserMedia(cameraAndMicrophone(width, height)));
}

double meanLuma(const QImage &image)
{
    // No real mean is negative, so -1 tells a missing picture from a black one, which gives 0.
    if (image.isNull())
        return -1;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < grey.height(); ++y) {
        // Rows are fetched one by one because QImage pads them to four bytes: a grey row 321
        // pixels wide takes 324.
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            sum += line[x];
    }
    return sum / (double(grey.width()) * grey.height());
}

void AudioRecorder::render(const AudioBuffer &buffer)
{
    std::lock_guard lock(m_mutex);
    m_rate = buffer.sampleRate;
    m_channels = buffer.channels;
    m_chunkFrames = buffer.frames;
    // Samples are interleaved and just the first channel is kept: with two channels this reads
    // indexes 0, 2, 4 and so on.
    for (int i = 0; i < buffer.frames; ++i)
        m_samples.push_back(buffer.samples[i * buffer.channels]);
}

void AudioRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_samples.clear();
}

std::size_t AudioRecorder::sampleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_samples.size();
}

int AudioRecorder::sampleRate() const
{
    std::lock_guard lock(m_mutex);
    return m_rate;
}

int AudioRecorder::channels() const
{
    std::lock_guard lock(m_mutex);
    return m_channels;
}

int AudioRecorder::chunkFrames() const
{
    std::lock_guard lock(m_mutex);
    return m_chunkFrames;
}

std::vector<float> AudioRecorder::lastSamples(std::size_t count) const
{
    std::lock_guard lock(m_mutex);
    // Asking for more than has arrived gives everything there is, so callers divide by the size
    // they got, not by the count they asked for.
    const std::size_t n = std::min(count, m_samples.size());
    return {m_samples.end() - std::ptrdiff_t(n), m_samples.end()};
}

double AudioRecorder::rms(std::size_t count) const
{
    // The mutex is not recursive, so it must not be held here: lastSamples() locks it itself.
    const auto samples = lastSamples(count);
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float s : samples)
        sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

double AudioRecorder::toneLevel(double hz, std::size_t count) const
{
    const auto samples = lastSamples(count);
    const int rate = sampleRate();
    if (samples.empty() || rate <= 0)
        return 0;
    const double w = 2 * std::numbers::pi * hz / rate;
    const double coeff = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float x : samples) {
        const double s0 = x + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // Rounding can bring this slightly below zero when the tone is absent; the clamp below keeps
    // the square root from giving NaN.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A sine of amplitude A over N samples has a magnitude of about A * N / 2, so this scaling
    // gives back A: 0.5 reads as about 0.5 whatever the window's length.
    return 2 * std::sqrt(std::max(power, 0.0)) / double(samples.size());
}

}  // namespace velmarine::rtc::testing
