#include "platform/rtc/send_format.h"

namespace velmarine::rtc {

namespace {

// Lower is better; -1 for an H.264 format we cannot send. The first two hex
// digits of profile-level-id are profile_idc, the next two the constraint flags.
int h264Rank(const SdpMedia::Format &format)
{
    if (format.parameter(QStringLiteral("packetization-mode")) != QLatin1String("1"))
        return -1;  // mode 0 forbids the fragmented units our payloader sends
    const QString profile = format.parameter(QStringLiteral("profile-level-id")).toLower();
    if (profile.isEmpty())
        return 2;  // the default is baseline
    if (profile.size() != 6)
        return -1;
    bool ok = false;
    const int profileIdc = profile.left(2).toInt(&ok, 16);
    const int flags = profile.mid(2, 2).toInt(nullptr, 16);
    if (!ok)
        return -1;
    if (profileIdc == 0x42)
        return (flags & 0x40) ? 0 : 1;  // constraint_set1: constrained baseline
    if (profileIdc == 0x4d)
        return 3;
    if (profileIdc == 0x64)
        return 4;
    return -1;
}

}  // namespace

SendFormat SendFormat::own(bool video)
{
    return SendFormat{video ? kOwnVideoPayload : kOwnAudioPayload, {}};
}

std::optional<SendFormat> SendFormat::fromOffer(const SdpMedia &media)
{
    const bool video = media.kind == QLatin1String("video");
    std::optional<SendFormat> best;
    int bestRank = 1000;
    for (const auto &format : media.formats) {
        if (!video) {
            if (format.encoding.compare(QLatin1String("opus"), Qt::CaseInsensitive) == 0 && format.clockRate == 48000)
                return SendFormat{format.payload, {}};
            continue;
        }
        if (format.encoding.compare(QLatin1String("H264"), Qt::CaseInsensitive) != 0 || format.clockRate != 90000)
            continue;
        const int rank = h264Rank(format);
        if (rank >= 0 && rank < bestRank) {
            bestRank = rank;
            best = SendFormat{format.payload, format.parameter(QStringLiteral("profile-level-id"))};
        }
    }
    return best;
}

}  // namespace velmarine::rtc
