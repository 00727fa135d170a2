#pragma once

#include <QString>

#include "platform/channels/channel_value.h"

namespace velmarine::rtc {

// getUserMedia's constraints, read from the browser-style map:
// {"audio": bool or {"optional": [{"sourceId": id}]},
//  "video": false, true or {"facingMode", "width", "height", "frameRate",
//                           "optional": [{"sourceId": id}]}}.
// Sizes and rates may be numbers or {"ideal": number}; they are clamped to what
// the capture supports, and facingMode is ignored (desktop cameras face the user).
struct MediaConstraints
{
    bool audio = false;
    bool video = false;
    QString audioSourceId;  // empty: the first microphone
    QString videoSourceId;  // empty: the first camera
    int width = 640;
    int height = 480;
    int frameRate = 30;

    static MediaConstraints fromMap(const channels::ChannelMap &map);
};

}  // namespace velmarine::rtc
