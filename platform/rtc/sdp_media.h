#pragma once

#include <QString>

#include <vector>

namespace velmarine::rtc {

// What the engine reads from an SDP's media sections, in m-line order.
struct SdpMedia
{
    QString kind;  // "audio", "video", "application"
    QString mid;
    QString direction;      // "sendrecv" (also when absent), "sendonly", "recvonly", "inactive"
    bool rejected = false;  // port 0 without a=bundle-only

    static std::vector<SdpMedia> parse(const QString &sdp);
};

}  // namespace velmarine::rtc
