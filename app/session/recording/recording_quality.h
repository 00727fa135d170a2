#pragma once

#include <QString>

#include <optional>

namespace velmarine::session {

// The size, rate and label a recording is made at.
struct RecordingQuality
{
    int longSide = 960;
    int fps = 24;
    QString label;

    bool operator==(const RecordingQuality &) const = default;
};

// The fixed choices 1 to 4 of the recording-quality setting; none for Auto
// (0 and any other value).
std::optional<RecordingQuality> presetQuality(int recordingQuality);

// Auto: the long side at which the measurement runs.
inline constexpr int kAutoMeasureLongSide = 960;
// Auto: the choice for a stage that took meanCaptureMs per capture (render and
// read-out) at kAutoMeasureLongSide. The thresholds compare the unrounded mean;
// the label shows it rounded to whole milliseconds.
RecordingQuality autoQuality(double meanCaptureMs);

}  // namespace velmarine::session
