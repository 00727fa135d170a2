/*
 * Runs a GStreamer pipeline of source, audioconvert, audioresample, capsfilter and appsink, and
 * passes its buffers to a caller's sink. start() blocks the calling thread until onSample(), on
 * the streaming thread, raises the flowing flag, an error arrives on the bus, or the wait runs
 * out; a failure after the first stop() tears everything down again. The appsink callback holds a
 * bare pointer to the Stream, so the Stream must exist before the pipeline plays and outlive its
 * streaming thread.
 */
#include "host/recorder/audio/gst_microphone.h"

#include <QLoggingCategory>

#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>

namespace velmarine::host {

namespace {

Q_LOGGING_CATEGORY(lcMicrophone, "velmarine.recorder.microphone")

// Long enough for a sound server to hand over its first buffer, short enough
// that a machine without one answers at once.
constexpr auto kFirstBufferWait = std::chrono::seconds(2);
// How long one look at the bus may block, and so about how late start() notices that sound flows:
// up to 10 ms.
constexpr GstClockTime kBusPoll = 10 * GST_MSECOND;

void ensureInitialised()
{
    // GStreamer must be initialised before any element is made, and factories can run outside
    // start(), so each path that makes elements comes through here.
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

GstElement *makeElement(const char *factory)
{
    ensureInitialised();
    return gst_element_factory_make(factory, nullptr);
}

// A device that cannot be opened or reached means there is no input to record.
QString describe(const GError *error)
{
    if (!error || error->domain == GST_RESOURCE_ERROR)
        return GstMicrophone::kNoInput;
    return QString::fromUtf8(error->message);
}

// Takes one error off the bus, waiting at most the given time; an empty string means none came.
// Messages of other kinds met on the way are discarded.
QString takeError(GstBus *bus, GstClockTime wait)
{
    GstMessage *message = gst_bus_timed_pop_filtered(bus, wait, GST_MESSAGE_ERROR);
    if (!message)
        return {};
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    const QString text = describe(error);
    g_clear_error(&error);
    gst_message_unref(message);
    return text;
}

// Installed once sound flows. From then on nobody pops the bus, so messages are dropped here
// instead of piling up in its queue; it runs on whichever thread posts the message.
GstBusSyncReply logAndDrop(GstBus *, GstMessage *message, gpointer)
{
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        qCWarning(lcMicrophone) << "Microphone capture stopped:" << (error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    return GST_BUS_DROP;
}

}  // namespace

const QString GstMicrophone::kNoInput = QStringLiteral("No microphone input is available.");

// The state shared with the streaming thread. The sink is set before playing starts and then only
// called; the flag is atomic because start() polls it from another thread.
struct GstMicrophone::Stream
{
    Sink sink;
    std::atomic<bool> flowing{false};

    static GstFlowReturn onSample(GstAppSink *appSink, gpointer data)
    {
        auto *self = static_cast<Stream *>(data);
        GstSample *sample = gst_app_sink_pull_sample(appSink);
        if (!sample)
            return GST_FLOW_OK;
        GstAudioInfo info;
        GstAudioBuffer audio;
        std::array<const float *, 64> planes{};
        // The layout is read from each sample's caps, since native format leaves rate and channel
        // count to the device. More than 64 channels would not fit the plane array, so such a
        // sample is skipped.
        if (gst_audio_info_from_caps(&info, gst_sample_get_caps(sample)) && info.rate > 0 && info.channels > 0
            && info.channels <= static_cast<int>(planes.size())
            && gst_audio_buffer_map(&audio, &info, gst_sample_get_buffer(sample), GST_MAP_READ)) {
            for (int c = 0; c < audio.n_planes && c < info.channels; ++c)
                planes[static_cast<std::size_t>(c)] = static_cast<const float *>(audio.planes[c]);
            // One interleaved plane only happens for a single channel.
            if (audio.n_planes == info.channels)
                self->sink(planes.data(), info.channels, audio.n_samples, info.rate);
            // The plane pointers are valid only while the buffer is mapped: a sink that needs the
            // samples later must copy them before it returns.
            gst_audio_buffer_unmap(&audio);
            self->flowing.store(true);
        }
        gst_sample_unref(sample);
        return GST_FLOW_OK;
    }
};

GstMicrophone::GstMicrophone() = default;

GstMicrophone::~GstMicrophone()
{
    stop();
}

std::optional<QString> GstMicrophone::start(const SourceFactory &source, Format format, Sink sink)
{
    stop();
    ensureInitialised();
    GstElement *src = source();
    GstElement *convert = makeElement("audioconvert");
    GstElement *resample = makeElement("audioresample");
    GstElement *filter = makeElement("capsfilter");
    GstElement *appSink = makeElement("appsink");
    m_pipeline = gst_pipeline_new("velmarine-microphone");
    if (!src || !convert || !resample || !filter || !appSink) {
        // The elements are not in the pipeline yet and still have floating references. Sinking the
        // reference and then dropping it frees each one that was made; stop() frees the empty
        // pipeline.
        for (GstElement *e : {src, convert, resample, filter, appSink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        stop();
        return src ? QStringLiteral("The audio conversion elements are missing.") : kNoInput;
    }
    // The pipeline takes ownership of the five elements here, so later failures only need stop().
    gst_bin_add_many(GST_BIN(m_pipeline), src, convert, resample, filter, appSink, nullptr);
    // Native names no rate or channel count, so the device's own pass through; mono48k makes the
    // two converters deliver exactly that. Both fix 32-bit floats in separate planes, which
    // onSample() relies on when it casts.
    GstCaps *caps = format == Format::mono48k
        ? gst_caps_from_string("audio/x-raw,format=F32LE,layout=non-interleaved,rate=48000,channels=1")
        : gst_caps_from_string("audio/x-raw,format=F32LE,layout=non-interleaved");
    g_object_set(filter, "caps", caps, nullptr);
    gst_caps_unref(caps);
    if (!gst_element_link_many(src, convert, resample, filter, appSink, nullptr)) {
        stop();
        return QStringLiteral("The microphone source could not be linked.");
    }

    m_stream = std::make_unique<Stream>();
    m_stream->sink = std::move(sink);
    // Buffers go to the ring as they come; the mixer keeps time itself.
    g_object_set(appSink, "sync", FALSE, "emit-signals", FALSE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Stream::onSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(appSink), &callbacks, m_stream.get(), nullptr);

    GstBus *bus = gst_element_get_bus(m_pipeline);
    QString failure;
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // A zero wait takes only an error already posted; a failed state change without one is
        // reported as no input.
        failure = takeError(bus, 0);
        if (failure.isEmpty())
            failure = kNoInput;
    } else {
        const auto deadline = std::chrono::steady_clock::now() + kFirstBufferWait;
        // An error ends the wait early; silence ends it after two seconds, about 200 looks at the
        // bus.
        while (failure.isEmpty() && !m_stream->flowing.load()) {
            if (std::chrono::steady_clock::now() >= deadline)
                failure = kNoInput;
            else
                failure = takeError(bus, kBusPoll);
        }
    }
    if (failure.isEmpty())
        gst_bus_set_sync_handler(bus, &logAndDrop, nullptr, nullptr);
    gst_object_unref(bus);
    if (!failure.isEmpty()) {
        stop();
        return failure;
    }
    return std::nullopt;
}

void GstMicrophone::stop()
{
    if (m_pipeline) {
        // Joins the streaming thread: no sample is delivered after this.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
        m_pipeline = nullptr;
    }
    // Only after the pipeline has stopped, because onSample() uses the Stream until then.
    m_stream.reset();
}

std::vector<GstMicrophone::SourceFactory> GstMicrophone::defaultSources()
{
    // An element whose plugin is not installed gives null, which start() reports as kNoInput, so a
    // caller can go on to the next source.
    return {[] { return makeElement("pulsesrc"); }, [] { return makeElement("pipewiresrc"); }};
}

GstMicrophone::SourceFactory GstMicrophone::fromDescription(const QString &description)
{
    // The factory owns its copy of the text and can be called repeatedly, building a new bin each
    // time.
    return [text = description.toStdString()]() -> GstElement * {
        ensureInitialised();
        GError *error = nullptr;
        // TRUE exposes the unlinked pads on the bin, so start() can link it like a single source
        // element.
        GstElement *bin = gst_parse_bin_from_description(text.c_str(), TRUE, &error);
        if (error) {
            qCWarning(lcMicrophone) << "Bad audio source description:" << error->message;
            g_clear_error(&error);
        }
        return bin;
    };
}

}  // namespace velmarine::host
