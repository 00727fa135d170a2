#pragma once

#include <gst/gst.h>

#include <memory>
#include <vector>

#include "platform/rtc/engine_settings.h"
#include "platform/rtc/media_device_info.h"

namespace velmarine::rtc {

// One device a listing found, with what opens it.
struct FoundDevice
{
    MediaDeviceInfo info;
    std::shared_ptr<GstDevice> device;  // null for the synthetic ones
};

// Lists cameras and microphones: the synthetic ones when the settings ask for
// them, then what the device monitor finds. The monitor starts with the first
// listing that wants hardware devices (a listing retries while it cannot
// start) and keeps running, its providers following hot-plugging, so later
// listings (every camera start makes two) cost next to nothing. Starting it
// can take hundreds of milliseconds (the sound servers are asked): use it off
// the UI thread, from one thread only.
class DeviceScanner
{
public:
    static constexpr const char *kVideoInput = "videoinput";
    static constexpr const char *kAudioInput = "audioinput";

    DeviceScanner() = default;
    ~DeviceScanner();
    DeviceScanner(const DeviceScanner &) = delete;
    DeviceScanner &operator=(const DeviceScanner &) = delete;

    std::vector<FoundDevice> scan(const EngineSettings &settings);
    // Stops the monitor and its providers' threads; a later scan starts it again.
    void stop();

private:
    bool startMonitor();

    GstDeviceMonitor *m_monitor = nullptr;
};

}  // namespace velmarine::rtc
