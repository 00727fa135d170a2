#include "platform/rtc/media_devices.h"

#include <gst/gst.h>

#include <stdexcept>

#include "platform/rtc/capture_pipeline.h"
#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/media_constraints.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/pending_result.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/util/serial_queue.h"

namespace velmarine::rtc {

namespace {

const QString kVideoInput = QStringLiteral("videoinput");
const QString kAudioInput = QStringLiteral("audioinput");

struct FoundDevice
{
    MediaDeviceInfo info;
    std::shared_ptr<GstDevice> device;  // null for the synthetic ones
};

// A stable id across scans: the device node or the sound server's name.
QString deviceId(GstDevice *device)
{
    GstStructure *props = gst_device_get_properties(device);
    QString id;
    if (props) {
        for (const char *key : {"device.path", "api.v4l2.path", "node.name", "device.name", "object.path"}) {
            if (const gchar *value = gst_structure_get_string(props, key)) {
                id = QString::fromUtf8(value);
                break;
            }
        }
        gst_structure_free(props);
    }
    if (id.isEmpty()) {
        GCharPtr name(gst_device_get_display_name(device));
        id = QString::fromUtf8(name.get());
    }
    return id;
}

// Sound-server "monitor" sources capture an output, not a microphone.
bool isMonitor(GstDevice *device)
{
    GstStructure *props = gst_device_get_properties(device);
    if (!props)
        return false;
    const gchar *cls = gst_structure_get_string(props, "device.class");
    const bool monitor = cls && g_str_equal(cls, "monitor");
    gst_structure_free(props);
    return monitor;
}

std::vector<FoundDevice> scanDevices(const EngineSettings &settings)
{
    std::vector<FoundDevice> found;
    if (settings.syntheticDevices) {
        found.push_back(
            {{QString::fromLatin1(MediaDevices::kSyntheticCameraId), QStringLiteral("Synthetic camera"), kVideoInput},
             nullptr});
        found.push_back({{QString::fromLatin1(MediaDevices::kSyntheticMicrophoneId),
                          QStringLiteral("Synthetic microphone"), kAudioInput},
                         nullptr});
    }
    if (!settings.hardwareDevices)
        return found;
    GstDeviceMonitor *monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor, "Video/Source", nullptr);
    gst_device_monitor_add_filter(monitor, "Audio/Source", nullptr);
    if (gst_device_monitor_start(monitor)) {
        GList *devices = gst_device_monitor_get_devices(monitor);
        for (GList *it = devices; it; it = it->next) {
            auto *device = GST_DEVICE(it->data);
            const bool video = gst_device_has_classes(device, "Video/Source");
            if (!video && isMonitor(device))
                continue;
            GCharPtr name(gst_device_get_display_name(device));
            std::shared_ptr<GstDevice> held(GST_DEVICE(gst_object_ref(device)),
                                            [](GstDevice *d) { gst_object_unref(d); });
            found.push_back(
                {{deviceId(device), QString::fromUtf8(name.get()), video ? kVideoInput : kAudioInput}, held});
        }
        g_list_free_full(devices, gst_object_unref);
        gst_device_monitor_stop(monitor);
    }
    gst_object_unref(monitor);
    return found;
}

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

ElementPtr makeSource(const FoundDevice &found, const EngineSettings &settings)
{
    GstElement *element = nullptr;
    if (found.device) {
        element = gst_device_create_element(found.device.get(), nullptr);
    } else if (found.info.kind == kVideoInput) {
        element = gst_element_factory_make("videotestsrc", nullptr);
        if (element)
            g_object_set(element, "is-live", TRUE, "horizontal-speed", 4, nullptr);
    } else {
        element = gst_element_factory_make("audiotestsrc", nullptr);
        if (element)
            g_object_set(element, "is-live", TRUE, "freq", settings.syntheticToneHz, "volume", 0.3, "samplesperbuffer",
                         480, nullptr);
    }
    if (!element)
        throw std::runtime_error(("could not open " + found.info.label + ": no source element").toStdString());
    return ElementPtr(GST_ELEMENT(gst_object_ref_sink(element)));
}

// The device providers take a few hundred milliseconds (PipeWire and
// PulseAudio try to reach their servers): the scan runs on its own thread.
QCoro::Task<std::vector<FoundDevice>> scanOffUiThread(util::SerialQueue &queue, EngineSettings settings)
{
    auto result = std::make_shared<PendingResult<std::vector<FoundDevice>>>();
    queue.post([result, settings] {
        auto found = scanDevices(settings);
        RtcEngine::postToUi([result, found = std::move(found)]() mutable { result->resolve(std::move(found)); });
    });
    auto waiter = untilDone(result);
    co_return co_await waiter;
}

}  // namespace

MediaDevices::MediaDevices(RtcEngine &engine)
    : m_engine(engine)
    , m_scanQueue(std::make_unique<util::SerialQueue>("rtc-devices"))
{
}

MediaDevices::~MediaDevices() = default;

QCoro::Task<std::vector<MediaDeviceInfo>> MediaDevices::enumerateDevices()
{
    std::vector<MediaDeviceInfo> out;
    for (const auto &d : co_await scanOffUiThread(*m_scanQueue, m_engine.settings()))
        out.push_back(d.info);
    co_return out;
}

QCoro::Task<std::shared_ptr<MediaStream>> MediaDevices::getUserMedia(channels::ChannelMap constraintMap)
{
    const MediaConstraints constraints = MediaConstraints::fromMap(constraintMap);
    if (!constraints.audio && !constraints.video)
        throw std::runtime_error("getUserMedia needs audio or video");
    const EngineSettings settings = m_engine.settings();
    const auto devices = co_await scanOffUiThread(*m_scanQueue, settings);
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
    try {
        co_return co_await CapturePipeline::open(m_engine, constraints, std::move(video), std::move(audio));
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("could not open the camera or microphone: ") + e.what());
    }
}

}  // namespace velmarine::rtc
