/*
 * Reads SDP text in one pass into a list of SdpMedia. An m= line opens a section with its formats,
 * and the attribute lines after it fill in the section opened last; session-level lines before the
 * first m= line are ignored. rtpmap and fmtp lines find their format by payload number, so they
 * count only for numbers the m= line listed. The fmtp text is kept whole, and parameter() splits
 * it on each call.
 */
#include "platform/rtc/sdp_media.h"

#include <QStringList>

namespace velmarine::rtc {

namespace {

// The pointer leads into media.formats, so it holds only until that vector changes.
SdpMedia::Format *formatOf(SdpMedia &media, int payload)
{
    for (auto &format : media.formats) {
        if (format.payload == payload)
            return &format;
    }
    return nullptr;
}

}  // namespace

QString SdpMedia::Format::parameter(const QString &name) const
{
    for (const QString &pair : fmtp.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Only the name ignores case; the value keeps its own. An entry without "=" or without a
        // name is skipped.
        if (eq > 0 && pair.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1).trimmed();
    }
    return {};
}

std::vector<SdpMedia> SdpMedia::parse(const QString &sdp)
{
    std::vector<SdpMedia> media;
    const QStringList lines = sdp.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // SDP lines end in CRLF: this removes the CR the split leaves, without which the exact
        // comparisons below would fail.
        line = line.trimmed();
        if (line.startsWith(QLatin1String("m="))) {
            const QStringList parts = line.mid(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            SdpMedia m;
            m.kind = parts.value(0);
            m.rejected = parts.value(1) == QLatin1String("0");
            m.direction = QStringLiteral("sendrecv");
            // The payloads follow kind, port and protocol: "audio 9 UDP/TLS/RTP/SAVPF 111 0" gives
            // 111 and 0. A data channel's "webrtc-datachannel" is no number and adds no format.
            for (qsizetype i = 3; i < parts.size(); ++i) {
                bool ok = false;
                const int payload = parts[i].toInt(&ok);
                if (ok && payload >= 0 && payload <= 127)
                    m.formats.push_back(Format{payload, {}, 0, 0, {}});
            }
            media.push_back(m);
        } else if (!media.empty()) {
            SdpMedia &m = media.back();
            if (line.startsWith(QLatin1String("a=mid:"))) {
                m.mid = line.mid(6);
            } else if (line == QLatin1String("a=bundle-only")) {
                m.rejected = false;  // port 0 here means "comes in the bundle"
            } else if (line == QLatin1String("a=sendrecv") || line == QLatin1String("a=sendonly")
                       || line == QLatin1String("a=recvonly") || line == QLatin1String("a=inactive")) {
                m.direction = line.mid(2);
            } else if (line.startsWith(QLatin1String("a=rtpmap:"))) {
                // a=rtpmap:<pt> <encoding>/<clock rate>[/<channels>]
                const qsizetype space = line.indexOf(QLatin1Char(' '));
                // The prefix is 9 characters long: in "a=rtpmap:111 opus/48000/2" the space is at
                // 12, so the 3 characters from 9 give 111.
                Format *format = space > 0 ? formatOf(m, line.mid(9, space - 9).toInt()) : nullptr;
                if (!format)
                    continue;
                const QStringList codec = line.mid(space + 1).split(QLatin1Char('/'));
                format->encoding = codec.value(0);
                format->clockRate = codec.value(1).toInt();
                format->channels = codec.value(2).toInt();
            } else if (line.startsWith(QLatin1String("a=fmtp:"))) {
                const qsizetype space = line.indexOf(QLatin1Char(' '));
                if (Format *format = space > 0 ? formatOf(m, line.mid(7, space - 7).toInt()) : nullptr)
                    format->fmtp = line.mid(space + 1).trimmed();
            }
        }
    }
    return media;
}

}  // namespace velmarine::rtc
