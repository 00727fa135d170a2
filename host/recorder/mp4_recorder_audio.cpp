// The recorder's side of the sound track: the 20 ms mixer that drains the two
// rings into the writer, and the start and stop of the capture.
#include "host/recorder/mp4_recorder.h"

#include "host/recorder/audio/pcm_mix.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmarine::host {

void Mp4Recorder::startMixer()
{
    m_mixTimer = m_queue.startRepeating(kMixInterval, [this] {
        if (m_recording)
            mixAudio(now() - m_t0 - kMixDelaySeconds, kMixMinSamples);
    });
}

void Mp4Recorder::mixAudio(double upTo, std::int64_t atLeast)
{
    // The writer failed on its encoder's thread, and no picture came since to say so.
    if (m_recording && m_writer && !m_writer->isWriting()) {
        stopOnWriterFailure();
        return;
    }
    if (!m_sessionStarted || !m_writer || !m_writer->hasAudioInput() || !m_writer->isWriting())
        return;
    if (!std::isfinite(upTo))
        return;
    const auto target = static_cast<std::int64_t>(std::trunc(upTo * MediaWriter::kAudioRate));
    const std::int64_t due = target - m_audioWritten;
    if (due < atLeast)
        return;
    const std::int64_t count = std::min(due, kMixMaxSamples);
    const std::vector<float> mic = m_mic->pop(static_cast<std::size_t>(count));
    const std::vector<float> remote = m_remote->pop(static_cast<std::size_t>(count));
    const std::vector<std::int16_t> samples = mixToPcm16(mic, remote);
    // Sound the writer cannot take now is skipped, leaving a silent gap.
    if (m_writer->isAudioReady() && !m_writer->appendAudio(samples, m_audioWritten)) {
        const QString error = m_writer->lastError();
        m_errorText = error.isEmpty() ? QStringLiteral("audio append failed") : error;
        // While finishing, the finish itself keeps what was written.
        if (!m_writer->isWriting() && m_recording) {
            stopOnWriterFailure();
            return;
        }
    }
    m_audioWritten += count;
}

void Mp4Recorder::stopAudio()
{
    if (m_mixTimer) {
        m_queue.cancel(*m_mixTimer);
        m_mixTimer.reset();
    }
    if (m_audioRunning) {
        m_services.audio->stop();
        m_audioRunning = false;
    }
}

}  // namespace velmarine::host
