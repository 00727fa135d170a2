#pragma once

#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/rtc/remote_audio_mixer.h"
#include "platform/rtc/track_source.h"

namespace velmarine::rtc {

// A peer connection's remote media, shared with its streaming threads: one
// track source per received m-line (audio ones feed the remote mix) and the
// count of decoded video frames.
struct PeerRemoteMedia
{
    struct Entry
    {
        std::shared_ptr<TrackSource> source;
        bool decoding = false;  // a decode branch feeds it
    };
    std::mutex mutex;
    std::map<int, Entry> entries;  // by m-line
    std::map<int, RemoteAudioMixer::SourceId> mixerSources;
    std::atomic<std::uint64_t> framesDecoded{0};
    bool closed = false;
    RemoteAudioMixer &mixer;

    explicit PeerRemoteMedia(RemoteAudioMixer &m)
        : mixer(m)
    {
    }

    // The source of an m-line the remote description announced.
    std::shared_ptr<TrackSource> source(int mline, TrackSource::Kind kind);

    // The source a newly received stream decodes into. Matched by kind: with
    // bundle, webrtcbin 1.22 names the wrong transceiver on its src pads.
    std::shared_ptr<TrackSource> claim(TrackSource::Kind kind);

    // Ends every source and leaves the remote mix.
    void close();

private:
    std::shared_ptr<TrackSource> sourceLocked(int mline, TrackSource::Kind kind);
};

}  // namespace velmarine::rtc
