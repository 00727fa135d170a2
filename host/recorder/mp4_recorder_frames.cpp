// Video frame intake: one RGBA picture per "frame" call, on the recorder's queue.
#include "host/recorder/mp4_recorder.h"

#include <cmath>

namespace velmarine::host {

bool Mp4Recorder::appendFrame(const channels::SharedBytes &pixels, std::int64_t w, std::int64_t h)
{
    // Refusals before the checks pass are not counted: nothing is recording this size.
    if (!m_recording || !m_writer)
        return false;
    if (!m_writer->isWriting()) {
        // The writer failed on its encoder's thread after it took the last
        // picture: the recording ends here, as at a refused append.
        ++m_dropped;
        stopOnWriterFailure();
        return false;
    }
    // One extra pixel of an odd-sized picture is tolerated and left out.
    if ((w & ~std::int64_t{1}) != m_width || (h & ~std::int64_t{1}) != m_height)
        return false;
    if (static_cast<std::int64_t>(pixels.size) < w * h * 4)
        return false;

    const double arrival = now();
    if (!m_sessionStarted) {
        // The first accepted picture fixes the origin of every time, even if it is dropped below.
        m_writer->startSession();
        m_sessionStarted = true;
        m_t0 = arrival;
        m_mic->clear();
        m_remote->clear();
        if (m_writer->hasAudioInput())
            startMixer();
    }
    if (!m_writer->isVideoReady()) {
        ++m_dropped;
        return false;
    }
    const auto pts = static_cast<std::int64_t>(std::llround((arrival - m_t0) * MediaWriter::kVideoTimeScale));
    if (m_lastPts && pts <= *m_lastPts) {
        ++m_dropped;
        return false;
    }

    const RgbaPicture picture{reinterpret_cast<const std::uint8_t *>(pixels.data), static_cast<int>(m_width),
                              static_cast<int>(m_height), w * 4, pixels.owner};
    switch (m_writer->appendVideo(picture, pts)) {
    case MediaWriter::Append::appended:
        m_lastPts = pts;
        ++m_encoded;
        return true;
    case MediaWriter::Append::dropped:
        ++m_dropped;
        return false;
    case MediaWriter::Append::failed:
        break;
    }
    const QString error = m_writer->lastError();
    m_errorText = error.isEmpty() ? QStringLiteral("video append failed") : error;
    ++m_dropped;
    if (!m_writer->isWriting())
        stopOnWriterFailure();
    return false;
}

}  // namespace velmarine::host
