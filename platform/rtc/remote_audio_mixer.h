#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/rtc/audio_renderer.h"
#include "platform/util/serial_queue.h"

namespace velmarine::rtc {

// Mixes the decoded voices of every remote peer into one mono 48 kHz stream,
// 20 ms at a time (one Opus frame) on its own thread, and hands each mixed chunk to one output
// (the play-out tap and the speaker). Each voice has a small jitter buffer:
// it joins the mix once 60 ms are buffered and leaves it while it runs dry.
class RemoteAudioMixer
{
public:
    using SourceId = std::uint64_t;
    using Output = std::function<void(const AudioBuffer &)>;
    static constexpr int kSampleRate = 48000;
    static constexpr int kChunkMs = 20;
    static constexpr int kChunk = kSampleRate * kChunkMs / 1000;

    explicit RemoteAudioMixer(Output output);
    ~RemoteAudioMixer();

    SourceId addSource();
    void removeSource(SourceId id);
    // Mono 48 kHz samples of one source, from its decoding thread.
    void push(SourceId id, const float *samples, int count);
    // Stops mixing for good and joins the mixer's thread: the output is never
    // called afterwards. Sources may still be added and removed.
    void stop();

private:
    struct Source
    {
        std::deque<float> samples;
        bool playing = false;
    };
    void tick();

    Output m_output;
    std::mutex m_mutex;
    std::map<SourceId, Source> m_sources;
    SourceId m_nextId = 1;
    std::optional<util::SerialQueue::TaskId> m_timer;
    std::vector<float> m_mix;
    util::SerialQueue m_queue{"rtc-audio-mixer"};
};

}  // namespace velmarine::rtc
