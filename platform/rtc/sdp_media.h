#pragma once

#include <QString>

#include <vector>

namespace velmarine::rtc {

// What the engine reads from an SDP's media sections, in m-line order.
struct SdpMedia
{
    // One payload format of the m-line: its a=rtpmap and a=fmtp lines.
    struct Format
    {
        int payload = -1;
        QString encoding;  // as written: "opus", "H264", "rtx"
        int clockRate = 0;
        int channels = 0;  // 0 when the rtpmap gives none
        QString fmtp;      // the parameters after the payload type, "" when none

        // The value of one fmtp parameter ("profile-level-id"), "" when absent.
        QString parameter(const QString &name) const;
    };

    QString kind;  // "audio", "video", "application"
    QString mid;
    QString direction;            // "sendrecv" (also when absent), "sendonly", "recvonly", "inactive"
    bool rejected = false;        // port 0 without a=bundle-only
    std::vector<Format> formats;  // in the m-line's order of preference

    static std::vector<SdpMedia> parse(const QString &sdp);
};

}  // namespace velmarine::rtc
