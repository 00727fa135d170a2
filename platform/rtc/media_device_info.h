#pragma once

#include <QString>

namespace velmarine::rtc {

// One capture device: kind is "videoinput" or "audioinput".
struct MediaDeviceInfo
{
    QString deviceId;
    QString label;
    QString kind;
};

}  // namespace velmarine::rtc
