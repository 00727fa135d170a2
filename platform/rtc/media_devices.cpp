/*
 * Answers device listings and getUserMedia requests. Both wait for the engine to start, scan on a
 * serial queue and get the result back through the UI thread; a request then picks a device for
 * each wanted kind, makes its source element and hands the elements to a capture pipeline. Scans
 * and the final stop all run on that queue, which gives the scanner the single thread it needs.
 */
#include "platform/rtc/media_devices.h"

#include <gst/gst.h>

#include <stdexcept>

#include "platform/rtc/capture_pipeline.h"
#include "platform/rtc/device_scanner.h"
#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/media_constraints.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/pending_result.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/synthetic_picture.h"
#include "platform/util/serial_queue.h"

namespace velmarine::rtc {

namespace {

const QString kVideoInput = QString::fromLatin1(DeviceScanner::kVideoInput);
const QString kAudioInput = QString::fromLatin1(DeviceScanner::kAudioInput);

// A matching id wins; an empty or unknown one falls back to the first device of the kind, so null
// means there is none at all. The result points into the vector, which has to outlive it.
const FoundDevice *choose(const std::vector<FoundDevice> &devices, const QString &kind, const QString &wantedId)
{
    const FoundDevice *first = nullptr;
    for (const auto &d : devices) {
        if (d.info.kind != kind)
            continue;
        if (!wantedId.isEmpty() && d.info.deviceId == wantedId)
            return &d;
        if (!first)
            first = &d;
    }
    return first;
}

// Audio moves in 20 ms buffers, the length of an Opus frame: the capture,
// the encoder's input, the remote mix and the play-out each wake 50 times a
// second instead of 100.
constexpr int kAudioBufferMs = 20;
// 48000 * 20 / 1000 = 960 samples.
constexpr int kAudioBufferSamples = 48000 * kAudioBufferMs / 1000;

ElementPtr makeSource(const FoundDevice &found, const EngineSettings &settings)
{
    GstElement *element = nullptr;
    if (found.device) {
        // The property is looked up before it is set because not every source element has it. It
        // counts microseconds, 20 ms being 20000, and the cast matters: g_object_set reads its
        // variable arguments at the property's exact width.
        element = gst_device_create_element(found.device.get(), nullptr);
        // A sound server's source hands over 10 ms at a time unless told.
        if (element && found.info.kind == kAudioInput
            && g_object_class_find_property(G_OBJECT_GET_CLASS(element), "latency-time"))
            g_object_set(element, "latency-time", gint64(kAudioBufferMs) * 1000, nullptr);
    } else if (found.info.kind == kVideoInput) {
        element = gst_element_factory_make("videotestsrc", nullptr);
        if (element) {
            g_object_set(element, "is-live", TRUE, nullptr);
            element = SyntheticPicture::wrap(element);
        }
    } else {
        element = gst_element_factory_make("audiotestsrc", nullptr);
        if (element)
            g_object_set(element, "is-live", TRUE, "freq", settings.syntheticToneHz, "volume", 0.3, "samplesperbuffer",
                         kAudioBufferSamples, nullptr);
    }
    if (!element)
        throw std::runtime_error(("could not open " + found.info.label + ": no source element").toStdString());
    // A new element carries a floating reference; sinking it leaves one that the ElementPtr owns.
    return ElementPtr(GST_ELEMENT(gst_object_ref_sink(element)));
}

// The device providers take a few hundred milliseconds (PipeWire and
// PulseAudio try to reach their servers): the scan runs on its own thread.
QCoro::Task<std::vector<FoundDevice>> scanOffUiThread(util::SerialQueue &queue, std::shared_ptr<DeviceScanner> scanner,
                                                      EngineSettings settings)
{
    auto result = std::make_shared<PendingResult<std::vector<FoundDevice>>>();
    // The closure holds the scanner and a copy of the settings, so it needs nothing from this
    // coroutine's frame. The result is resolved on the UI thread, not on the queue's.
    queue.post([result, scanner, settings] {
        auto found = scanner->scan(settings);
        RtcEngine::postToUi([result, found = std::move(found)]() mutable { result->resolve(std::move(found)); });
    });
    auto waiter = untilDone(result);
    co_return co_await waiter;
}

}  // namespace

MediaDevices::MediaDevices(RtcEngine &engine)
    : m_engine(engine)
    , m_scanner(std::make_shared<DeviceScanner>())
    , m_scanQueue(std::make_unique<util::SerialQueue>("rtc-devices"))
{
}

MediaDevices::~MediaDevices()
{
    shutdown();
}

void MediaDevices::prepare(std::function<void()> next)
{
    // The devices found are thrown away: what lasts is the monitor the scan may have started,
    // which makes later scans quick. next runs on the queue's thread, not the caller's.
    m_scanQueue->post([scanner = m_scanner, &engine = m_engine, next = std::move(next)] {
        scanner->scan(engine.settings());
        next();
    });
}

void MediaDevices::shutdown()
{
    // The stop goes through the queue so that it follows the scans already posted; waiting for
    // idle lets it finish before the queue itself is stopped.
    m_scanQueue->post([scanner = m_scanner] { scanner->stop(); });
    m_scanQueue->waitIdle();
    m_scanQueue->stop();
}

QCoro::Task<std::vector<MediaDeviceInfo>> MediaDevices::enumerateDevices()
{
    co_await m_engine.started();
    std::vector<MediaDeviceInfo> out;
    for (const auto &d : co_await scanOffUiThread(*m_scanQueue, m_scanner, m_engine.settings()))
        out.push_back(d.info);
    co_return out;
}

QCoro::Task<std::shared_ptr<MediaStream>> MediaDevices::getUserMedia(channels::ChannelMap constraintMap)
{
    const MediaConstraints constraints = MediaConstraints::fromMap(constraintMap);
    if (!constraints.audio && !constraints.video)
        throw std::runtime_error("getUserMedia needs audio or video");
    co_await m_engine.started();
    const EngineSettings settings = m_engine.settings();
    // Kept for the whole request, as the chosen camera and microphone are pointers into it.
    const auto devices = co_await scanOffUiThread(*m_scanQueue, m_scanner, settings);
    CapturePipeline::Input video;
    CapturePipeline::Input audio;
    if (constraints.video) {
        const FoundDevice *camera = choose(devices, kVideoInput, constraints.videoSourceId);
        if (!camera)
            throw std::runtime_error("no camera found");
        video = {makeSource(*camera, settings), camera->info.label};
    }
    if (constraints.audio) {
        const FoundDevice *microphone = choose(devices, kAudioInput, constraints.audioSourceId);
        if (!microphone)
            throw std::runtime_error("no microphone found");
        audio = {makeSource(*microphone, settings), microphone->info.label};
    }
    // Only failures to open get this prefix; a missing device or source element is reported above
    // in its own words.
    try {
        co_return co_await CapturePipeline::open(m_engine, constraints, std::move(video), std::move(audio));
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("could not open the camera or microphone: ") + e.what());
    }
}

}  // namespace velmarine::rtc
