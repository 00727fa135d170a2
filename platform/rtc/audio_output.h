#pragma once

#include <gst/gst.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/rtc/audio_renderer.h"

namespace velmarine::rtc {

class GstBusWatch;

// Plays the mixed remote voices on the default sound output. Started by the
// first chunk; a machine without a sound server logs once and stays silent.
class AudioOutput
{
public:
    AudioOutput();
    ~AudioOutput();

    void push(const AudioBuffer &buffer);
    // Stops the sound output for good; later chunks are dropped.
    void stop();

private:
    bool start();

    std::mutex m_mutex;
    GstElement *m_pipeline = nullptr;
    GstElement *m_appsrc = nullptr;
    std::unique_ptr<GstBusWatch> m_watch;
    std::shared_ptr<std::atomic<bool>> m_failed = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace velmarine::rtc
