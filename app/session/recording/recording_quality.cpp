/*
 * Picks a recording's size, frame rate and label, either from a fixed setting or from how long a
 * capture took on this device. Slower captures get a smaller picture, a lower rate or both.
 */
#include "app/session/recording/recording_quality.h"

#include <cmath>

namespace velmarine::session {

std::optional<RecordingQuality> presetQuality(int recordingQuality)
{
    switch (recordingQuality) {
    case 1:
        return RecordingQuality{640, 15, QStringLiteral("Standard 360p")};
    case 2:
        return RecordingQuality{960, 24, QStringLiteral("540p")};
    case 3:
        return RecordingQuality{1280, 24, QStringLiteral("HD 720p")};
    case 4:
        return RecordingQuality{1920, 24, QStringLiteral("Full HD 1080p")};
    default:
        return std::nullopt;
    }
}

RecordingQuality autoQuality(double meanCaptureMs)
{
    // std::llround rounds halves away from zero: 27.5 reads "28".
    const QString ms = QString::number(std::llround(meanCaptureMs));
    // The tests run from slowest to fastest, so each needs just its lower bound. Exactly 75 falls
    // to 540p at 15 fps, and 27.5 gets HD although its label says 28.
    if (meanCaptureMs > 75)
        return {640, 15, QStringLiteral("Auto: 360p (this device took %1 ms per frame)").arg(ms)};
    if (meanCaptureMs > 45)
        return {960, 15, QStringLiteral("Auto: 540p @15 fps (%1 ms per frame)").arg(ms)};
    if (meanCaptureMs >= 28)
        return {960, 24, QStringLiteral("Auto: 540p @24 fps (%1 ms per frame)").arg(ms)};
    return {1280, 24, QStringLiteral("Auto: HD 720p (%1 ms per frame)").arg(ms)};
}

}  // namespace velmarine::session
