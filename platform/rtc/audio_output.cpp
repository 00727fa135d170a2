#include "platform/rtc/audio_output.h"

#include <gst/app/gstappsrc.h>

#include <cstring>
#include <utility>

#include "platform/rtc/gst_bus_watch.h"
#include "platform/rtc/rtc_log.h"

namespace velmarine::rtc {

AudioOutput::AudioOutput() = default;

AudioOutput::~AudioOutput()
{
    stop();
}

void AudioOutput::stop()
{
    std::lock_guard lock(m_mutex);
    m_failed->store(true);
    if (m_watch)
        m_watch->stop();
    m_watch.reset();
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(std::exchange(m_appsrc, nullptr));
        gst_object_unref(std::exchange(m_pipeline, nullptr));
    }
}

bool AudioOutput::start()
{
    GstElementFactory *sink = gst_element_factory_find("pulsesink");
    if (!sink) {
        qCInfo(lcRtc) << "no sound output element (pulsesink); remote voices are not played";
        return false;
    }
    gst_object_unref(sink);
    GError *error = nullptr;
    // The appsrc streams on its own thread and keeps at most 200 ms itself.
    m_pipeline = gst_parse_launch("appsrc name=src is-live=true format=time do-timestamp=true "
                                  "max-time=200000000 leaky-type=downstream "
                                  "caps=audio/x-raw,format=F32LE,layout=interleaved,rate=48000,channels=1 "
                                  "! audioconvert ! audioresample ! pulsesink name=out",
                                  &error);
    if (!m_pipeline) {
        qCWarning(lcRtc) << "sound output pipeline:" << (error ? error->message : "unknown error");
        g_clear_error(&error);
        return false;
    }
    m_appsrc = gst_bin_get_by_name(GST_BIN(m_pipeline), "src");
    auto failed = m_failed;
    m_watch = std::make_unique<GstBusWatch>(m_pipeline, [failed](const BusEvent &event) {
        if (event.type == BusEvent::Type::Error && !failed->exchange(true))
            qCWarning(lcRtc) << "sound output failed, remote voices are not played:" << event.message;
    });
    if (gst_element_set_state(m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        qCWarning(lcRtc) << "sound output could not start; remote voices are not played";
        return false;
    }
    return true;
}

void AudioOutput::push(const AudioBuffer &buffer)
{
    std::lock_guard lock(m_mutex);
    if (m_failed->load())
        return;
    if (!m_pipeline && !start()) {
        m_failed->store(true);
        return;
    }
    const gsize size = gsize(buffer.frames) * gsize(buffer.channels) * sizeof(float);
    GstBuffer *out = gst_buffer_new_allocate(nullptr, size, nullptr);
    gst_buffer_fill(out, 0, buffer.samples, size);
    gst_app_src_push_buffer(GST_APP_SRC(m_appsrc), out);
}

}  // namespace velmarine::rtc
