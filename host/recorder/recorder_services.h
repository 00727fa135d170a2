#pragma once

#include <memory>

#include "host/recorder/audio_capture.h"
#include "host/recorder/media_writer.h"
#include "host/recorder/microphone_permission.h"
#include "platform/desktop/sleep_monitor.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::host {

// What the recorder reaches outside itself; tests replace any of them.
struct RecorderServices
{
    std::shared_ptr<util::MonotonicClock> clock;
    MediaWriterFactory makeWriter;
    std::shared_ptr<MicrophonePermission> microphone;
    std::shared_ptr<desktop::SleepMonitor> sleep;
    std::shared_ptr<AudioCapture> audio;

    // The host's own: the steady clock, the FFmpeg writer, the desktop's
    // microphone answer, logind and the host's audio capture.
    static RecorderServices host();
};

}  // namespace velmarine::host
