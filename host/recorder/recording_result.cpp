/*
 * Turns the figures of a finished recording into two outward forms: a keyed map for the channel
 * and a single line of text.
 */
#include "host/recorder/recording_result.h"

namespace velmarine::host {

using channels::ChannelList;
using channels::ChannelMap;

channels::ChannelValue RecordingResult::toChannelValue() const
{
    return ChannelMap{
        {QStringLiteral("path"), path},
        {QStringLiteral("encoded"), encoded},
        {QStringLiteral("dropped"), dropped},
        {QStringLiteral("error"), error},
        {QStringLiteral("persons"), ChannelList{}},
    };
}

QString RecordingSummary::line() const
{
    // The casts make the arguments match %lld whatever type std::int64_t is on the platform. The
    // temporary from toUtf8 lives until the call ends, so its pointer stays valid.
    return QString::asprintf("VLNATIVE stop encoded=%lld dropped=%lld size=%lldx%lld targetFps=%lld "
                             "effectiveFps=%.1f secs=%.1f audioSecs=%.1f error='%s'",
                             static_cast<long long>(encoded), static_cast<long long>(dropped),
                             static_cast<long long>(width), static_cast<long long>(height), static_cast<long long>(fps),
                             effectiveFps, seconds, audioSeconds, error.toUtf8().constData());
}

}  // namespace velmarine::host
