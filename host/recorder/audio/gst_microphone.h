#pragma once

#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

typedef struct _GstElement GstElement;

namespace velmarine::host {

// One GStreamer capture pipeline: a source element, converted to 32-bit float
// with one plane per channel, handed over buffer by buffer on GStreamer's
// streaming thread. After stop() (or destruction) the sink is never called again.
class GstMicrophone
{
public:
    // Makes the source element (a floating reference), or null when it does not exist.
    using SourceFactory = std::function<GstElement *()>;
    using Sink = std::function<void(const float *const *channels, int channelCount, std::size_t frames, double rate)>;
    enum class Format {
        native,  // the device's own rate and channel count
        mono48k,
    };

    static const QString kNoInput;  // "No microphone input is available."

    GstMicrophone();
    ~GstMicrophone();
    GstMicrophone(const GstMicrophone &) = delete;
    GstMicrophone &operator=(const GstMicrophone &) = delete;

    // Runs once sound flows; otherwise gives the reason and leaves nothing running.
    // A source that cannot reach a device, or delivers nothing within a short
    // wait, reports kNoInput.
    std::optional<QString> start(const SourceFactory &source, Format format, Sink sink);
    void stop();

    // The desktop's default microphone: PulseAudio (also PipeWire's Pulse server), then PipeWire.
    static std::vector<SourceFactory> defaultSources();
    // A source built from a pipeline description, e.g. "audiotestsrc is-live=true freq=440".
    static SourceFactory fromDescription(const QString &description);

private:
    struct Stream;
    GstElement *m_pipeline = nullptr;
    std::unique_ptr<Stream> m_stream;
};

}  // namespace velmarine::host
