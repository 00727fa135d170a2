/*
 * Builds the log line for a connection that stays unconnected, with describe() reducing each
 * session description to its type and media.
 */
#include "platform/rtc/unconnected_report.h"

#include <QStringList>

#include "platform/rtc/sdp_media.h"

namespace velmarine::rtc {

namespace {

// "offer audio sendrecv, video rejected" or "none".
QString describe(const std::optional<SessionDescription> &description)
{
    if (!description)
        return QStringLiteral("none");
    QStringList media;
    // A rejected section shows "rejected" in place of its direction; a description with no
    // sections reads "offer without media".
    for (const auto &m : SdpMedia::parse(description->sdp))
        media << m.kind + QLatin1Char(' ') + (m.rejected ? QStringLiteral("rejected") : m.direction);
    return description->type + QLatin1Char(' ')
        + (media.isEmpty() ? QStringLiteral("without media") : media.join(QLatin1String(", ")));
}

}  // namespace

QString UnconnectedReport::line() const
{
    // The order of arguments matters: the seconds fill %1, the six texts %2 to %7 in one pass, and
    // the counts %8 and %9.
    return QStringLiteral("not connected after %1 s: connection %2, signalling %3; local %4; remote %5; ICE %6, "
                          "gathering %7; candidates gathered %8, received %9")
        .arg(afterSeconds)
        .arg(toString(connection), toString(signaling), describe(local), describe(remote), toString(ice),
             toString(gathering))
        .arg(candidatesGathered)
        .arg(candidatesReceived);
}

}  // namespace velmarine::rtc
