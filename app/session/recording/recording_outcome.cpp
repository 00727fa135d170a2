/*
 * Turns the recorder's answer to "stop" into the values saving needs, and outcomes into the
 * sentences the user reads. StopAnswer::read decodes the loosely typed answer; unsavableReason
 * weighs it with the frame counters to decide whether there is a file to save. The other functions
 * only word a result, and nothing here keeps state between calls.
 */
#include "app/session/recording/recording_outcome.h"

#include <QFileInfo>

#include <cmath>

namespace velmarine::session {

StopAnswer StopAnswer::read(const channels::ChannelValue &answer)
{
    StopAnswer out;
    if (const auto *path = answer[QStringLiteral("path")].get<QString>())
        out.path = *path;
    const auto &encoded = answer[QStringLiteral("encoded")];
    // The count may arrive as an integer or a real; 12.7 becomes 12. Any other type, or a missing
    // entry, leaves 0, which unsavableReason reads as no video.
    if (const auto *whole = encoded.get<std::int64_t>()) {
        out.encoded = *whole;
    } else if (const auto *real = encoded.get<double>()) {
        // Checked before the cast: NaN or a huge value would be undefined behaviour.
        if (std::isfinite(*real) && std::abs(*real) < 9.0e18)
            out.encoded = static_cast<std::int64_t>(*real);
    }
    if (const auto *error = answer[QStringLiteral("error")].get<QString>())
        out.encoderError = *error;
    return out;
}

std::optional<QString> unsavableReason(const StopAnswer &answer, const FrameCounters &counters)
{
    if (!answer.path)
        return QStringLiteral("Nothing was recorded.");
    // One encoded frame is enough to save, even with an encoder error set; savedMessage can carry
    // that error.
    if (answer.encoded != 0)
        return std::nullopt;
    QString details =
        QStringLiteral("frames sent %1, capture errors %2").arg(counters.framesSent).arg(counters.captureErrors);
    if (counters.lastCaptureError)
        details += QStringLiteral(" (%1)").arg(*counters.lastCaptureError);
    details += QStringLiteral(", encoder: ")
        + (answer.encoderError.isEmpty() ? QStringLiteral("no error reported") : answer.encoderError);
    return QStringLiteral("The recording captured no video, so it was not saved.\n\nDetails: ") + details
        + QLatin1Char('.');
}

std::int64_t wholeSeconds(std::int64_t lengthMs)
{
    // llround takes halves away from zero: 499 ms gives 0, 1500 ms gives 2.
    return std::llround(double(lengthMs) / 1000.0);
}

QString savedMessage(std::int64_t lengthMs, const QString &savedTo, const QString &encoderError)
{
    // Both values go into one arg call, so a "%1" or "%2" inside the file name stays as it is.
    QString message = QStringLiteral("Saved %1s recording to %2")
                          .arg(QString::number(wholeSeconds(lengthMs)), QFileInfo(savedTo).fileName());
    if (!encoderError.isEmpty())
        message += QStringLiteral("\n\n") + encoderError;
    return message;
}

QString lastRecordingLine(std::int64_t lengthMs, const QString &savedTo)
{
    return QStringLiteral("Last recording · %1s · saved to %2").arg(QString::number(wholeSeconds(lengthMs)), savedTo);
}

QString saveFailedMessage(const QString &error)
{
    return QStringLiteral("Recorded, but saving to your gallery failed: ") + error;
}

QString shareFailedMessage(const QString &file)
{
    // absolutePath drops the file name, leaving the folder to look in.
    return QStringLiteral("No file manager could show the recording. It is in ") + QFileInfo(file).absolutePath();
}

QString stopFailedMessage(const QString &error)
{
    return QStringLiteral("Stopping the recording failed: ") + error;
}

}  // namespace velmarine::session
