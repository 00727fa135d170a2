/*
 * Rewrites an SDP text line by line: it is cut into the session part and one section per m= line,
 * each section is patched and the pieces are joined again. The session part's lines pass through
 * as they are.
 */
#include "platform/rtc/local_description.h"

#include <QRegularExpression>
#include <QStringList>

namespace velmarine::rtc {

namespace {

// Anchored to the whole line, so a carriage return left at its end would stop the match; lines are
// stripped of it before they get here.
const QRegularExpression kSsrcMsid(QStringLiteral("^a=ssrc:\\d+ msid:(\\S+) (\\S+)$"));
const QRegularExpression kOpusRtpmap(QStringLiteral("^a=rtpmap:(\\d+) opus/48000(/\\d+)?$"),
                                     QRegularExpression::CaseInsensitiveOption);

// One m-section (from its m= line to the next), completed.
void completeSection(QStringList &section)
{
    bool hasMsid = false;
    QString msid;
    qsizetype midLine = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        QString &line = section[i];
        if (line.startsWith(QLatin1String("a=msid:")))
            hasMsid = true;
        else if (line.startsWith(QLatin1String("a=mid:")))
            midLine = i;
        else if (const auto m = kSsrcMsid.match(line); m.hasMatch() && msid.isEmpty())
            msid = m.captured(1) + QLatin1Char(' ') + m.captured(2);
        else if (const auto o = kOpusRtpmap.match(line); o.hasMatch())
            line = QStringLiteral("a=rtpmap:%1 opus/48000/2").arg(o.captured(1));
    }
    // Done after the loop so that the indexes hold. "a=ssrc:7 msid:s t" adds "a=msid:s t" behind
    // the a=mid line, or right behind the m= line when there is none.
    if (!hasMsid && !msid.isEmpty())
        section.insert(midLine >= 0 ? midLine + 1 : 1, QStringLiteral("a=msid:") + msid);
}

}  // namespace

QString completeLocalDescription(const QString &sdp)
{
    const bool crlf = sdp.contains(QLatin1String("\r\n"));
    QStringList lines = sdp.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // A final newline makes split() return an empty last string, which would otherwise end up
    // inside the last section.
    const bool endsWithNewline = !lines.isEmpty() && lines.back().isEmpty();
    if (endsWithNewline)
        lines.removeLast();

    QStringList out;
    QStringList section;
    auto flush = [&] {
        if (!section.isEmpty() && section.front().startsWith(QLatin1String("m=")))
            completeSection(section);
        out += section;
        section.clear();
    };
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("m=")))
            flush();
        section << line;
    }
    // No further m= line follows the last section to trigger its flush.
    flush();
    const QString newline = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return out.join(newline) + (endsWithNewline ? newline : QString());
}

}  // namespace velmarine::rtc
