#pragma once

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

#include "platform/channels/channel_value.h"
#include "platform/platform_export.h"
#include "platform/rtc/media_device_info.h"

namespace velmarine::util {
class SerialQueue;
}

namespace velmarine::rtc {

class DeviceScanner;
class MediaStream;
class RtcEngine;

// Cameras and microphones: the ones the device monitor finds (V4L2, PulseAudio,
// PipeWire when its plugin is installed) plus, when the engine's setting is on,
// a synthetic camera (a moving test picture) and microphone (a tone), listed first.
// Listings run on their own thread (DeviceScanner).
class VELMARINE_PLATFORM_EXPORT MediaDevices
{
public:
    static constexpr const char *kSyntheticCameraId = "velmarine-synthetic-camera";
    static constexpr const char *kSyntheticMicrophoneId = "velmarine-synthetic-microphone";

    explicit MediaDevices(RtcEngine &engine);
    ~MediaDevices();

    // Both wait for the engine's start and fail once it has shut down.
    // Kinds "videoinput" and "audioinput". Empty when there is nothing.
    QCoro::Task<std::vector<MediaDeviceInfo>> enumerateDevices();

    // constraints as in MediaConstraints. Opens the chosen camera and microphone
    // (an unknown sourceId falls back to the first device) in one capture and
    // completes when both deliver. Fails with a readable message when nothing is
    // asked for, a device is missing, or it cannot be opened.
    QCoro::Task<std::shared_ptr<MediaStream>> getUserMedia(channels::ChannelMap constraints);

    // Engine internals. At start-up: the first listing (starting the device
    // monitor and loading its providers), then `next`, both on the scan thread.
    void prepare(std::function<void()> next);
    // Stops the device monitor and joins the scan thread. Listings under way
    // then never complete.
    void shutdown();

private:
    RtcEngine &m_engine;
    std::shared_ptr<DeviceScanner> m_scanner;  // used on the scan thread only
    std::unique_ptr<util::SerialQueue> m_scanQueue;
};

}  // namespace velmarine::rtc
