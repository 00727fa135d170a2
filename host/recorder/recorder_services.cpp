/*
 * Binds each recorder dependency to its real implementation; makeWriter is a factory, so a fresh
 * FfmpegMediaWriter is built per call while the others are shared pointers.
 */
#include "host/recorder/recorder_services.h"

#include "host/recorder/ffmpeg_media_writer.h"

namespace velmarine::host {

RecorderServices RecorderServices::host()
{
    RecorderServices services;
    services.clock = util::MonotonicClock::system();
    services.makeWriter = [] { return std::make_unique<FfmpegMediaWriter>(); };
    services.microphone = MicrophonePermission::desktop();
    services.sleep = desktop::SleepMonitor::system();
    services.audio = AudioCapture::host();
    return services;
}

}  // namespace velmarine::host
