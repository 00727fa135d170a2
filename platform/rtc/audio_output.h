#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/platform_export.h"
#include "platform/rtc/audio_renderer.h"

// GStreamer's element, without its headers: the engine's users build without them.
using GstElement = struct _GstElement;

namespace velmarine::rtc {

class GstBusWatch;

// Plays the mixed remote voices on the default sound output. Started by the
// first chunk; when it cannot play (no output element, no sound server, a
// device that fails) it says why once, through onFailure, called on whatever
// thread found it, and stays silent.
class VELMARINE_PLATFORM_EXPORT AudioOutput
{
public:
    using FailureHandler = std::function<void(const QString &why)>;

    // sinkElement: the GStreamer element that plays the sound.
    explicit AudioOutput(FailureHandler onFailure = {}, std::string sinkElement = "pulsesink");
    ~AudioOutput();

    void push(const AudioBuffer &buffer);
    // Stops the sound output for good; later chunks are dropped.
    void stop();

private:
    bool start();
    // Logs and reports the first failure only.
    void fail(const QString &why);

    const std::string m_sinkElement;
    std::mutex m_mutex;
    GstElement *m_pipeline = nullptr;
    GstElement *m_appsrc = nullptr;
    std::unique_ptr<GstBusWatch> m_watch;
    // Shared with the bus watch, which may report after a push gave up.
    struct Failure
    {
        std::atomic<bool> failed{false};
        FailureHandler onFailure;
    };
    std::shared_ptr<Failure> m_failure;
};

}  // namespace velmarine::rtc
