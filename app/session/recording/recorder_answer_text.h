#pragma once

#include <QString>

#include "platform/channels/channel_value.h"
#include "platform/channels/method_channel.h"

namespace velmarine::session {

// A channel value written out for a diagnostic line, maps as {key: value, ...}.
QString channelValueText(const channels::ChannelValue &value);

// What a failed channel call says: the error's message (its code when the
// message is empty), or "not implemented".
QString responseErrorText(const channels::MethodResponse &response);

}  // namespace velmarine::session
