#include "platform/rtc/sdp_media.h"

#include <QStringList>

namespace velmarine::rtc {

std::vector<SdpMedia> SdpMedia::parse(const QString &sdp)
{
    std::vector<SdpMedia> media;
    const QStringList lines = sdp.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("m="))) {
            const QStringList parts = line.mid(2).split(QLatin1Char(' '));
            SdpMedia m;
            m.kind = parts.value(0);
            m.rejected = parts.value(1) == QLatin1String("0");
            m.direction = QStringLiteral("sendrecv");
            media.push_back(m);
        } else if (!media.empty()) {
            if (line.startsWith(QLatin1String("a=mid:")))
                media.back().mid = line.mid(6);
            else if (line == QLatin1String("a=bundle-only"))
                media.back().rejected = false;  // port 0 here means "comes in the bundle"
            else if (line == QLatin1String("a=sendrecv") || line == QLatin1String("a=sendonly")
                     || line == QLatin1String("a=recvonly") || line == QLatin1String("a=inactive"))
                media.back().direction = line.mid(2);
        }
    }
    return media;
}

}  // namespace velmarine::rtc
