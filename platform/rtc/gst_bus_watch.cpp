/*
 * Carries a pipeline's bus messages from the thread that posts them to the UI thread. The
 * constructor installs a synchronous handler whose heap data holds the callback and a weak
 * reference to the pipeline; an error, warning or end-of-stream is copied into a plain event and
 * posted, while a latency message posts a recalculation instead. Stopping removes the handler and
 * its data, but events already posted carry their own copy of the callback and can still arrive.
 */
#include "platform/rtc/gst_bus_watch.h"

#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_log.h"

namespace velmarine::rtc {

namespace {

struct WatchData
{
    GstBusWatch::Handler handler;
    // Shared because a posted recalculation can outlive the watch that owned this data.
    std::shared_ptr<GWeakRef> pipeline;
};

// Live pipelines need the application to distribute the latency once every
// element reported its own; without it the RTP sessions drop what they send.
void recalculateLatency(const std::shared_ptr<GWeakRef> &weakPipeline)
{
    RtcEngine::postToUi([weakPipeline] {
        // Yields a strong reference, or null once the pipeline is gone; the reference is given
        // back after use.
        if (auto *pipeline = static_cast<GstBin *>(g_weak_ref_get(weakPipeline.get()))) {
            gst_bin_recalculate_latency(pipeline);
            gst_object_unref(pipeline);
        }
    });
}

GstBusSyncReply onBusMessage(GstBus *, GstMessage *message, gpointer userData)
{
    auto *data = static_cast<WatchData *>(userData);
    BusEvent event{BusEvent::Type::Error, {}, {}};
    GError *error = nullptr;
    gchar *debug = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        gst_message_parse_error(message, &error, &debug);
        break;
    case GST_MESSAGE_WARNING:
        event.type = BusEvent::Type::Warning;
        gst_message_parse_warning(message, &error, &debug);
        break;
    case GST_MESSAGE_EOS:
        event.type = BusEvent::Type::EndOfStream;
        break;
    case GST_MESSAGE_LATENCY:
        recalculateLatency(data->pipeline);
        return GST_BUS_DROP;
    default:
        return GST_BUS_DROP;
    }
    event.source = QString::fromUtf8(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)));
    if (error) {
        event.message = QString::fromUtf8(error->message);
        qCDebug(lcRtc) << "bus" << event.source << event.message << (debug ? debug : "");
        g_error_free(error);
    }
    g_free(debug);
    RtcEngine::postToUi([handler = data->handler, event] { handler(event); });
    return GST_BUS_DROP;
}

}  // namespace

GstBusWatch::GstBusWatch(GstElement *pipeline, Handler handler)
    : m_bus(gst_element_get_bus(pipeline))
{
    // GLib records the address of a weak reference, so it lives at a fixed place on the heap and
    // must be cleared before its memory is freed.
    std::shared_ptr<GWeakRef> weak(new GWeakRef, [](GWeakRef *ref) {
        g_weak_ref_clear(ref);
        delete ref;
    });
    g_weak_ref_init(weak.get(), pipeline);
    gst_bus_set_sync_handler(m_bus, onBusMessage, new WatchData{std::move(handler), std::move(weak)},
                             [](gpointer p) { delete static_cast<WatchData *>(p); });
}

GstBusWatch::~GstBusWatch()
{
    stop();
}

void GstBusWatch::stop()
{
    if (!m_bus)
        return;
    gst_bus_set_sync_handler(m_bus, nullptr, nullptr, nullptr);
    gst_object_unref(m_bus);
    m_bus = nullptr;
}

}  // namespace velmarine::rtc
