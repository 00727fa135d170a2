/*
 * Runs capture devices through one GStreamer pipeline and presents them as a media stream. open
 * builds a branch for each input, starts the pipeline and waits on m_startResult, which is settled
 * by the first samples, a bus error, a failed state change or the timeout. After that each track
 * holds the capture, and the pipeline is torn down when the last one stops or when close is
 * called. shutdown is the common way out and does its work once.
 */
#include "platform/rtc/capture_pipeline.h"

#include <gst/app/gstappsink.h>

#include <QTimer>
#include <QUuid>

#include "platform/rtc/gst_bus_watch.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/rtc_log.h"
#include "platform/rtc/track_source.h"

namespace velmarine::rtc {

namespace {

// A camera that has not delivered within this time is reported as failed
// instead of leaving the caller waiting.
constexpr int kStartTimeoutMs = 8000;

// Belongs to one appsink, which frees it through the destroy callback given in addBranch. It
// shares ownership of the source, so samples have somewhere to go for as long as the sink can
// deliver.
struct SinkContext
{
    std::shared_ptr<TrackSource> source;
    std::function<void()> firstBuffer;
    bool seen = false;
};

GstFlowReturn onNewSample(GstAppSink *sink, gpointer userData)
{
    auto *context = static_cast<SinkContext *>(userData);
    GstSample *sample = gst_app_sink_pull_sample(sink);
    // The pull gives null when the stream has ended or the sink has been stopped, so there is
    // nothing to deliver.
    if (!sample)
        return GST_FLOW_EOS;
    context->source->deliver(sample);
    gst_sample_unref(sample);
    // Each sink may report just once, because onFirstBuffer counts reports against the number of
    // inputs. The call goes through postToUi since this runs on a GStreamer streaming thread.
    if (!context->seen) {
        context->seen = true;
        RtcEngine::postToUi(context->firstBuffer);
    }
    return GST_FLOW_OK;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace

CapturePipeline::CapturePipeline(RtcEngine &engine)
    : m_engine(engine)
{
}

CapturePipeline::~CapturePipeline()
{
    // Normally closed (and the pipeline released) long before; this covers a failed start.
    if (m_watch)
        m_watch->stop();
    // Null once shutdown has handed the pipeline over, so it is not released twice.
    if (m_pipeline) {
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
}

QCoro::Task<std::shared_ptr<MediaStream>> CapturePipeline::open(RtcEngine &engine, MediaConstraints constraints,
                                                                Input video, Input audio)
{
    // The object must be owned by a shared pointer before build runs, because addBranch calls
    // weak_from_this. If build fails, the destructor releases whatever was set up.
    auto capture = std::make_shared<CapturePipeline>(engine);
    QString error;
    if (!capture->build(constraints, video, audio, error))
        throw std::runtime_error(error.toStdString());

    // The capture owns the watch, so a strong pointer in its handler would form a cycle and
    // neither would be freed.
    std::weak_ptr<CapturePipeline> weak = capture;
    capture->m_watch = std::make_unique<GstBusWatch>(capture->m_pipeline, [weak](const BusEvent &event) {
        if (auto self = weak.lock(); self && event.type == BusEvent::Type::Error)
            self->onBusError(event.message);
    });
    auto result = capture->m_startResult;
    // The timer is not cancelled after a good start and still calls fail later, so this relies on
    // the first outcome of the result being the one that stands.
    QTimer::singleShot(kStartTimeoutMs,
                       [result] { result->fail(QStringLiteral("the device did not deliver in time")); });
    // The watch is already in place here, so a device error during the state change reaches
    // onBusError.
    if (gst_element_set_state(capture->m_pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        result->fail(QStringLiteral("the capture pipeline could not start"));
    try {
        auto waiter = untilDone(result);
        co_await waiter;
    } catch (...) {
        // The failed start goes through the same teardown as a normal close, so the devices are
        // let go before the caller learns of the error.
        capture->shutdown();
        throw;
    }

    auto stream = std::make_shared<MediaStream>(newId(), capture);
    // An input that was not asked for has no source and adds no track. The stop handler can use
    // the raw source pointer because it also holds the capture, which owns the source. The engine
    // is held by reference and must outlive the tracks.
    auto addTrack = [&](const std::shared_ptr<TrackSource> &source, const QString &kind, const QString &label) {
        if (!source)
            return;
        const QString id = newId();
        // A live track keeps its capture: the devices go when the last track stops.
        auto track = std::make_shared<MediaStreamTrack>(id, kind, label, true, source,
                                                        [capture, &engine, id, raw = source.get()] {
                                                            engine.unregisterLocalTrack(id);
                                                            engine.clearMicrophone(raw);
                                                            capture->trackStopped();
                                                        });
        engine.registerLocalTrack(track);
        stream->addTrack(track);
        // With audio and video this reaches 2. Stopping the microphone track brings it to 1 and
        // both devices stay open; stopping the video track too brings it to 0 and shuts the
        // pipeline down.
        ++capture->m_liveTracks;
    };
    addTrack(capture->m_audioSource, QStringLiteral("audio"), audio.label);
    addTrack(capture->m_videoSource, QStringLiteral("video"), video.label);
    if (capture->m_audioSource)
        engine.setMicrophone(capture->m_audioSource);
    co_return stream;
}

// Creates the pipeline and one branch for each input that has an element. At least one is needed,
// since the start is resolved by first samples.
bool CapturePipeline::build(const MediaConstraints &c, Input &video, Input &audio, QString &error)
{
    m_pipeline = gst_pipeline_new("capture");
    // A new pipeline has a floating reference. Sinking it makes it a real one owned here, which
    // the unref in the destructor or the teardown balances.
    gst_object_ref_sink(m_pipeline);
    m_engine.watchPipeline(m_pipeline);
    if (video.element) {
        m_videoSource = std::make_shared<TrackSource>(TrackSource::Kind::Video);
        // For 1280 by 720 at 30 the caps read width=1280,height=720,framerate=30/1. The sink holds
        // two frames and drops the oldest when delivery lags, so delay does not build up, and
        // sync=false passes frames on without waiting for the clock.
        const QString tail = QStringLiteral(
                                 "videoconvert ! videoscale ! videorate ! capsfilter caps=video/x-raw,format=I420,"
                                 "width=%1,height=%2,framerate=%3/1,pixel-aspect-ratio=1/1 "
                                 "! appsink name=sink sync=false async=false max-buffers=2 drop=true")
                                 .arg(c.width)
                                 .arg(c.height)
                                 .arg(c.frameRate);
        if (!addBranch(video, tail, m_videoSource.get(), error))
            return false;
    }
    if (audio.element) {
        m_audioSource = std::make_shared<TrackSource>(TrackSource::Kind::Audio);
        const QString tail = QStringLiteral(
            "audioconvert ! audioresample ! capsfilter caps=audio/x-raw,format=F32LE,layout=interleaved,"
            "rate=48000,channels=1 ! appsink name=sink sync=false async=false max-buffers=10 drop=true");
        if (!addBranch(audio, tail, m_audioSource.get(), error))
            return false;
    }
    return true;
}

bool CapturePipeline::addBranch(Input &input, const QString &tail, TrackSource *source, QString &error)
{
    GError *parseError = nullptr;
    // TRUE exposes the unlinked input pad of the chain on the bin, which is what lets the device
    // element be linked to it below.
    GstElement *bin = gst_parse_bin_from_description(tail.toUtf8().constData(), TRUE, &parseError);
    if (!bin) {
        error = QStringLiteral("capture set-up failed: ") + QString::fromUtf8(parseError ? parseError->message : "");
        g_clear_error(&parseError);
        return false;
    }
    // release hands the element to the pipeline, which then holds both parts even if linking them
    // fails.
    GstElement *element = input.element.release();
    gst_bin_add_many(GST_BIN(m_pipeline), element, bin, nullptr);
    if (!gst_element_link(element, bin)) {
        error = QStringLiteral("capture set-up failed: cannot link ") + input.label;
        return false;
    }
    ElementPtr sink(gst_bin_get_by_name(GST_BIN(bin), "sink"));
    // Finds the shared pointer that matches the raw one, so that the sink's context can share
    // ownership of the source.
    auto shared = source == m_videoSource.get() ? m_videoSource : m_audioSource;
    // The pipeline holds the sink and the sink holds the context, so a strong pointer back to the
    // capture would keep all of them alive.
    std::weak_ptr<CapturePipeline> weak = weak_from_this();
    auto *context = new SinkContext{shared, [weak] {
                                        if (auto self = weak.lock())
                                            self->onFirstBuffer();
                                    }};
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = onNewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, context,
                               [](gpointer p) { delete static_cast<SinkContext *>(p); });
    // Counted once the branch is complete, and before the pipeline plays, so the total is final
    // when the first samples arrive.
    ++m_inputs;
    return true;
}

void CapturePipeline::onFirstBuffer()
{
    // With two inputs the first report gives 1 and the start goes on waiting; the second gives 2
    // and resolves it. A camera that works does not hide a silent microphone.
    if (++m_started == m_inputs)
        m_startResult->resolve(Done{});
}

void CapturePipeline::onBusError(const QString &message)
{
    // Until the start is settled an error belongs to the caller of open, whose catch block does
    // the cleaning up.
    if (!m_startResult->done()) {
        m_startResult->fail(message);
        return;
    }
    // A device lost while in use: its tracks end, as a browser's do.
    qCWarning(lcRtc) << "capture failed:" << message;
    for (const auto &source : {m_videoSource, m_audioSource}) {
        if (source)
            source->end();
    }
}

void CapturePipeline::trackStopped()
{
    if (--m_liveTracks <= 0)
        shutdown();
}

void CapturePipeline::shutdown()
{
    if (m_closing)
        return;
    // Set before the sources end, so that a call coming back here because of that returns at once.
    m_closing = true;
    for (const auto &source : {m_videoSource, m_audioSource}) {
        if (source)
            source->end();
    }
    // The members are emptied and the teardown gets its own pointers, so it can finish even if
    // this object is destroyed first.
    GstElement *pipeline = std::exchange(m_pipeline, nullptr);
    // A shared pointer lets the lambda that holds the watch be copied, which a unique pointer
    // would prevent.
    std::shared_ptr<GstBusWatch> watch(std::move(m_watch));
    std::weak_ptr<CapturePipeline> weak = weak_from_this();
    m_engine.tearDown(
        [pipeline, watch] {
            // The watch stops before the pipeline it listens to is released.
            if (watch)
                watch->stop();
            if (pipeline) {
                gst_element_set_state(pipeline, GST_STATE_NULL);
                gst_object_unref(pipeline);
            }
        },
        [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            // Set before the waiters are resolved, so a resumed caller that closes again returns
            // at once. Swapping the list out first keeps the loop clear of changes made by those
            // callers.
            self->m_closed = true;
            for (const auto &waiter : std::exchange(self->m_closeWaiters, {}))
                waiter->resolve(Done{});
        });
}

QCoro::Task<> CapturePipeline::close()
{
    shutdown();
    // Checked after shutdown, which does nothing on a second call: a capture already closed
    // returns here, and one still closing adds another waiter to the list.
    if (m_closed)
        co_return;
    auto closed = std::make_shared<PendingResult<Done>>();
    m_closeWaiters.push_back(closed);
    auto waiter = untilDone(closed);
    co_await waiter;
}

}  // namespace velmarine::rtc
