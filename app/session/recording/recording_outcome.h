#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "platform/channels/channel_value.h"

namespace velmarine::session {

// The frame pump's counters of one recording.
struct FrameCounters
{
    std::int64_t framesSent = 0;
    std::int64_t captureErrors = 0;
    std::optional<QString> lastCaptureError;
};

// What the recorder's "stop" answered, as far as saving needs it.
struct StopAnswer
{
    std::optional<QString> path;  // none: nothing was recorded
    std::int64_t encoded = 0;     // frames in the file
    QString encoderError;         // empty: none reported

    static StopAnswer read(const channels::ChannelValue &answer);
};

// Why the recording cannot be saved, in the words of the problem dialog; none
// when the file is there to save.
std::optional<QString> unsavableReason(const StopAnswer &answer, const FrameCounters &counters);

// A recording's length in whole seconds, halves rounded up (3.5 s reads 4).
std::int64_t wholeSeconds(std::int64_t lengthMs);

// The snack bar's text after a save, and the line under the stage. The snack
// bar names the file only: a whole path is long and covers the page, and its
// Share shows the folder.
QString savedMessage(std::int64_t lengthMs, const QString &savedTo, const QString &encoderError);
QString lastRecordingLine(std::int64_t lengthMs, const QString &savedTo);

QString saveFailedMessage(const QString &error);
// Share found nothing on the desktop to show the file with.
QString shareFailedMessage(const QString &file);
QString stopFailedMessage(const QString &error);

}  // namespace velmarine::session
