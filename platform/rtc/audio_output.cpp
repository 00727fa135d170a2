/*
 * Feeds PCM chunks into a GStreamer pipeline that push builds on the first chunk. push, start and
 * stop work on the pipeline under one mutex, while the bus watch reports errors through the shared
 * failure state alone. Once the failed flag is set, by an error or by stop, it is not cleared, so
 * later chunks are dropped at the top of push.
 */
#include "platform/rtc/audio_output.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstring>
#include <utility>

#include "platform/rtc/gst_bus_watch.h"
#include "platform/rtc/rtc_log.h"

namespace velmarine::rtc {

AudioOutput::AudioOutput(FailureHandler onFailure, std::string sinkElement)
    : m_sinkElement(std::move(sinkElement))
    , m_failure(std::make_shared<Failure>())
{
    m_failure->onFailure = std::move(onFailure);
}

AudioOutput::~AudioOutput()
{
    stop();
}

void AudioOutput::stop()
{
    std::lock_guard lock(m_mutex);
    // Set before the teardown, so an error raised while the pipeline goes down is not reported as
    // a failure.
    m_failure->failed.store(true);
    if (m_watch)
        m_watch->stop();
    m_watch.reset();
    if (m_pipeline) {
        // GStreamer needs an element in the NULL state before its last reference goes. The appsrc
        // has a reference of its own from gst_bin_get_by_name, and the nulled pointers make a
        // second stop harmless.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(std::exchange(m_appsrc, nullptr));
        gst_object_unref(std::exchange(m_pipeline, nullptr));
    }
}

void AudioOutput::fail(const QString &why)
{
    // exchange returns the old value, so when a push and the bus watch fail together, just one of
    // them sees false and reports.
    if (m_failure->failed.exchange(true))
        return;
    qCWarning(lcRtc).noquote() << why;
    if (m_failure->onFailure)
        m_failure->onFailure(why);
}

// Called by push with m_mutex held. A failure after the pipeline exists leaves it in place: the
// failed flag keeps push away from it, and stop releases it.
bool AudioOutput::start()
{
    GstElementFactory *sink = gst_element_factory_find(m_sinkElement.c_str());
    if (!sink) {
        fail(QStringLiteral("no sound output element (%1); remote voices are not played")
                 .arg(QString::fromStdString(m_sinkElement)));
        return false;
    }
    gst_object_unref(sink);
    GError *error = nullptr;
    // The appsrc streams on its own thread and keeps at most 200 ms itself.
    const std::string description = "appsrc name=src is-live=true format=time do-timestamp=true "
                                    "max-time=200000000 leaky-type=downstream "
                                    "caps=audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1 "
                                    "! audioconvert ! audioresample ! "
        + m_sinkElement + " name=out";
    m_pipeline = gst_parse_launch(description.c_str(), &error);
    if (!m_pipeline) {
        fail(QStringLiteral("sound output pipeline: %1; remote voices are not played")
                 .arg(QString::fromUtf8(error ? error->message : "unknown error")));
        g_clear_error(&error);
        return false;
    }
    m_appsrc = gst_bin_get_by_name(GST_BIN(m_pipeline), "src");
    // Attached before the pipeline plays so that errors during start-up are caught. The handler
    // captures the failure state and not this object.
    m_watch = std::make_unique<GstBusWatch>(m_pipeline, [failure = m_failure](const BusEvent &event) {
        if (event.type != BusEvent::Type::Error || failure->failed.exchange(true))
            return;
        const QString why = QStringLiteral("sound output failed, remote voices are not played: ") + event.message;
        qCWarning(lcRtc).noquote() << why;
        if (failure->onFailure)
            failure->onFailure(why);
    });
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fail(QStringLiteral("sound output could not start; remote voices are not played"));
        return false;
    }
    return true;
}

void AudioOutput::push(const AudioBuffer &buffer)
{
    std::lock_guard lock(m_mutex);
    if (m_failure->failed.load())
        return;
    if (!m_pipeline && !start())
        return;
    // Bytes, not samples: 480 mono frames take 480 * 1 * 4 = 1920 bytes.
    const gsize size = gsize(buffer.frames) * gsize(buffer.channels) * sizeof(float);
    GstBuffer *out = gst_buffer_new_allocate(nullptr, size, nullptr);
    // The samples are copied because appsrc reads the buffer on its own thread, after push has
    // returned.
    gst_buffer_fill(out, 0, buffer.samples, size);
    // The appsrc takes over the reference to out, so it is not released here.
    gst_app_src_push_buffer(GST_APP_SRC(m_appsrc), out);
}

}  // namespace velmarine::rtc
