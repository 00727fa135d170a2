#pragma once

#include <QLoggingCategory>
#include <QString>

#include "platform/channels/channel_value.h"
#include "platform/channels/method_channel.h"

Q_DECLARE_LOGGING_CATEGORY(lcRecording)

namespace velmarine::session {

// One diagnostic line of the session and its recordings: "VLREC " + text.
void logRecording(const QString &text);

// A channel value written out for a diagnostic line, maps as {key: value, ...}.
QString channelValueText(const channels::ChannelValue &value);

// What a failed channel call says: the error's message (its code when the
// message is empty), or "not implemented".
QString responseErrorText(const channels::MethodResponse &response);

}  // namespace velmarine::session
