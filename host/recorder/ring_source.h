#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace velmarine::host {

// A bounded ring of mono 48 kHz float samples filled by one real-time capture
// thread and drained by the recorder's mixer. Sound at other rates is resampled
// linearly as it arrives, carrying the read position across chunks.
class RingSource
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr std::size_t kMaxSamples = 28800;  // 0.6 s

    RingSource();

    // Appends mono samples at the given rate; dropped while muted. Chunks whose
    // rate is not a finite number above zero are ignored.
    void push(const std::vector<float> &mono, double rate);
    // Mixes one buffer of `frames` frames to mono (the mean of the channels) and
    // pushes it. Channel data is one pointer per channel; either kind may be absent.
    void pushChannels(const float *const *floatChannels, const std::int16_t *const *intChannels, int channels,
                      std::size_t frames, double rate);
    // The same for one interleaved float buffer.
    void pushInterleaved(const float *samples, int channels, std::size_t frames, double rate);

    // Exactly n samples, oldest first: zeros fill in when the ring holds fewer.
    std::vector<float> pop(std::size_t n);
    // Empties the ring and resets the resampler; the mute flag stays.
    void clear();

    void setMuted(bool muted) { m_muted.store(muted); }
    bool isMuted() const { return m_muted.load(); }
    std::size_t size() const;
    double phase() const;

private:
    // Adds sampleAt(channel, frame) over the channels and divides by their count.
    template<typename SampleAt>
    void pushMix(int channels, std::size_t frames, double rate, SampleAt sampleAt);
    void append(const float *samples, std::size_t count);  // under m_lock

    mutable std::mutex m_lock;  // guards the ring, m_lastIn and m_phase
    std::vector<float> m_ring;  // fixed at kMaxSamples
    std::size_t m_head = 0;     // index of the oldest sample
    std::size_t m_count = 0;
    float m_lastIn = 0.0f;
    double m_phase = 0.0;  // next read position relative to the next chunk, >= -1
    std::atomic<bool> m_muted{false};
};

}  // namespace velmarine::host
