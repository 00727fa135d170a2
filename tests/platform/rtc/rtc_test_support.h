#pragma once

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/channels/channel_value.h"
#include "platform/rtc/audio_renderer.h"
#include "platform/rtc/video_frame.h"

namespace velmarine::rtc {
class MediaStream;
}

namespace velmarine::rtc::testing {

// Synthetic camera and microphone only, no sound output: what every engine test runs with.
void useSyntheticDevices(double toneHz = 440.0);

// {"audio": true, "video": {width, height, frameRate}} as the app asks for it.
channels::ChannelMap cameraAndMicrophone(int width = 320, int height = 240, int frameRate = 30);

std::shared_ptr<MediaStream> openSyntheticStream(double toneHz, int width = 320, int height = 240);

// Mean of the image's grey values, 0..255.
double meanLuma(const QImage &image);

// Holds the first frame it gets in `wait`, as a slow effect on the camera's
// picture would hold it; lets every later frame through at once.
class GatedFrameProcessor : public VideoFrameProcessor
{
public:
    explicit GatedFrameProcessor(std::function<void()> wait)
        : m_wait(std::move(wait))
    {
    }
    void onFrame(VideoFrame &) override
    {
        if (!m_held.exchange(true))
            m_wait();
    }

private:
    std::function<void()> m_wait;
    std::atomic<bool> m_held{false};
};

// Collects what an audio tap delivers and measures it.
class AudioRecorder : public AudioRenderer
{
public:
    void render(const AudioBuffer &buffer) override;
    // Drops what came so far.
    void clear();
    std::size_t sampleCount() const;
    int sampleRate() const;
    int channels() const;
    // Frames per channel of the last chunk delivered.
    int chunkFrames() const;
    // Over the last `count` mono samples: root mean square, and the amplitude
    // of one frequency (Goertzel), both in full-scale units.
    double rms(std::size_t count) const;
    double toneLevel(double hz, std::size_t count) const;

private:
    std::vector<float> lastSamples(std::size_t count) const;

    mutable std::mutex m_mutex;
    std::vector<float> m_samples;
    int m_rate = 0;
    int m_channels = 0;
    int m_chunkFrames = 0;
};

}  // namespace velmarine::rtc::testing
