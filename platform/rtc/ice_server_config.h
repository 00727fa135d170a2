#pragma once

#include <QString>
#include <QStringList>

#include "platform/channels/channel_value.h"

namespace velmarine::rtc {

// The browser's iceServers list in webrtcbin's terms: one STUN server
// ("stun://host:port") and any number of TURN servers
// ("turn(s)://user:password@host:port?transport=..."). Entries that cannot be
// read are skipped; only the first STUN server is used (webrtcbin takes one).
struct IceServerConfig
{
    QString stunServer;
    QStringList turnServers;

    static IceServerConfig fromConfiguration(const channels::ChannelMap &configuration);
};

}  // namespace velmarine::rtc
