#pragma once

#include <QString>

#include <memory>
#include <optional>

#include "host/recorder/ring_source.h"

namespace velmarine::host {

// The sound sources of a recording: they fill the `mic` and `remote` rings
// from their own threads while a recording runs. Called on the recorder's queue.
class AudioCapture
{
public:
    virtual ~AudioCapture() = default;
    // Starts the sources of an audio mode ("mic", "mic_clean", "webrtc", or any
    // other text, which means "mic"); returns the reason when capture cannot start.
    virtual std::optional<QString> start(const QString &mode, std::shared_ptr<RingSource> mic,
                                         std::shared_ptr<RingSource> remote) = 0;
    // Detaches every source; no push arrives afterwards. Does nothing when idle.
    virtual void stop() = 0;

    // The host's capture: the default microphone through GStreamer.
    static std::shared_ptr<AudioCapture> host();
};

}  // namespace velmarine::host
