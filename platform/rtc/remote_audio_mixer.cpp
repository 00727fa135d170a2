#include "platform/rtc/remote_audio_mixer.h"

#include <algorithm>
#include <chrono>

namespace velmarine::rtc {

namespace {
// 60 ms buffered before a voice plays: packets come 20 ms apart, give or take
// the path's jitter, and one that is late by less than the level leaves no gap.
constexpr std::size_t kStartLevel = 3 * RemoteAudioMixer::kChunk;
// Beyond 200 ms the oldest goes, down to 100 ms (clock drift, a burst after a stall).
constexpr std::size_t kMaxLevel = 10 * RemoteAudioMixer::kChunk;
}  // namespace

RemoteAudioMixer::RemoteAudioMixer(Output output)
    : m_output(std::move(output))
    , m_mix(kChunk)
{
}

RemoteAudioMixer::~RemoteAudioMixer()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_timer)
            m_queue.cancel(*m_timer);
        m_timer.reset();
    }
    m_queue.waitIdle();
}

RemoteAudioMixer::SourceId RemoteAudioMixer::addSource()
{
    std::lock_guard lock(m_mutex);
    const SourceId id = m_nextId++;
    m_sources.emplace(id, Source{});
    if (!m_timer)
        m_timer = m_queue.startRepeating(std::chrono::milliseconds(kChunkMs), [this] { tick(); });
    return id;
}

void RemoteAudioMixer::removeSource(SourceId id)
{
    std::lock_guard lock(m_mutex);
    m_sources.erase(id);
    if (m_sources.empty() && m_timer) {
        m_queue.cancel(*m_timer);
        m_timer.reset();
    }
}

void RemoteAudioMixer::push(SourceId id, const float *samples, int count)
{
    std::lock_guard lock(m_mutex);
    auto it = m_sources.find(id);
    if (it == m_sources.end() || count <= 0)
        return;
    auto &buffer = it->second.samples;
    buffer.insert(buffer.end(), samples, samples + count);
    if (buffer.size() > kMaxLevel)
        buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(buffer.size() - kMaxLevel / 2));
}

void RemoteAudioMixer::stop()
{
    m_queue.stop();
}

void RemoteAudioMixer::tick()
{
    {
        std::lock_guard lock(m_mutex);
        std::fill(m_mix.begin(), m_mix.end(), 0.0f);
        for (auto &[id, source] : m_sources) {
            if (!source.playing && source.samples.size() >= kStartLevel)
                source.playing = true;
            if (!source.playing)
                continue;
            const std::size_t n = std::min<std::size_t>(kChunk, source.samples.size());
            for (std::size_t i = 0; i < n; ++i)
                m_mix[i] += source.samples[i];
            source.samples.erase(source.samples.begin(), source.samples.begin() + std::ptrdiff_t(n));
            if (source.samples.empty())
                source.playing = false;
        }
    }
    // Delivered outside the lock: the output may take its own locks (taps), and
    // only this thread ever produces, so the chunks stay in order.
    m_output(AudioBuffer{m_mix.data(), kChunk, 1, kSampleRate});
}

}  // namespace velmarine::rtc
