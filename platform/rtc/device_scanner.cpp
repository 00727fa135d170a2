/*
 * Turns the engine settings into a list of capture devices, each with the handle that later opens
 * it. A scan puts the synthetic entries first, then starts the monitor if needed and walks the
 * devices it reports, leaving out recordings of sound outputs. The running monitor is the one
 * piece of state kept between scans; stopping releases it and leaves the object ready for another
 * scan.
 */
#include "platform/rtc/device_scanner.h"

#include <QString>

#include <utility>

#include "platform/rtc/gst_ptr.h"
#include "platform/rtc/media_devices.h"

namespace velmarine::rtc {

namespace {

// A stable id across scans: the device node or the sound server's name.
QString deviceId(GstDevice *device)
{
    // The getter returns a copy of the properties whose strings die with it, so the value is
    // copied into the QString before the free. Keys are tried in order and the first one present
    // wins: with both device.path and node.name set, the path becomes the id.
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
    // Reached when there are no properties, no key matched or the value was empty.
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

}  // namespace

DeviceScanner::~DeviceScanner()
{
    stop();
}

std::vector<FoundDevice> DeviceScanner::scan(const EngineSettings &settings)
{
    const QString video = QString::fromLatin1(kVideoInput);
    const QString audio = QString::fromLatin1(kAudioInput);
    std::vector<FoundDevice> found;
    if (settings.syntheticDevices) {
        found.push_back(
            {{QString::fromLatin1(MediaDevices::kSyntheticCameraId), QStringLiteral("Synthetic camera"), video},
             nullptr});
        found.push_back(
            {{QString::fromLatin1(MediaDevices::kSyntheticMicrophoneId), QStringLiteral("Synthetic microphone"), audio},
             nullptr});
    }
    // With hardware off the monitor is not started at all; when it fails to start, callers still
    // get the synthetic entries.
    if (!settings.hardwareDevices || !startMonitor())
        return found;
    GList *devices = gst_device_monitor_get_devices(m_monitor);
    for (GList *it = devices; it; it = it->next) {
        auto *device = GST_DEVICE(it->data);
        const bool isVideo = gst_device_has_classes(device, "Video/Source");
        // The monitor's filters admit two classes, so whatever is not video is an audio source.
        if (!isVideo && isMonitor(device))
            continue;
        GCharPtr name(gst_device_get_display_name(device));
        // The list's own references are dropped below, so each entry takes one more to keep its
        // device usable after the scan.
        std::shared_ptr<GstDevice> held(GST_DEVICE(gst_object_ref(device)), [](GstDevice *d) { gst_object_unref(d); });
        found.push_back({{deviceId(device), QString::fromUtf8(name.get()), isVideo ? video : audio}, held});
    }
    g_list_free_full(devices, gst_object_unref);
    return found;
}

bool DeviceScanner::startMonitor()
{
    if (m_monitor)
        return true;
    GstDeviceMonitor *made = gst_device_monitor_new();
    gst_device_monitor_add_filter(made, "Video/Source", nullptr);
    gst_device_monitor_add_filter(made, "Audio/Source", nullptr);
    if (!gst_device_monitor_start(made)) {
        gst_object_unref(made);
        return false;
    }
    // Nobody reads the monitor's bus, where hot-plug messages would pile up;
    // the providers keep their lists up to date without it.
    GstBus *bus = gst_device_monitor_get_bus(made);
    gst_bus_set_flushing(bus, TRUE);
    gst_object_unref(bus);
    m_monitor = made;
    return true;
}

void DeviceScanner::stop()
{
    if (!m_monitor)
        return;
    gst_device_monitor_stop(m_monitor);
    gst_object_unref(std::exchange(m_monitor, nullptr));
}

}  // namespace velmarine::rtc
