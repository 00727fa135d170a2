#pragma once

#include <QString>
#include <QStringList>

#include "platform/channels/channel_value.h"

namespace velmarine::rtc {

// The browser's iceServers list in webrtcbin's terms: STUN servers
// ("stun://host:port") and TURN servers
// ("turn(s)://user:password@host:port?transport=..."). Entries that cannot be
// read are skipped. webrtcbin takes one STUN server: stunServer is the first,
// stunServers all of them in order, to pick one that resolves.
struct IceServerConfig
{
    QString stunServer;
    QStringList stunServers;
    QStringList turnServers;

    static IceServerConfig fromConfiguration(const channels::ChannelMap &configuration);
};

}  // namespace velmarine::rtc
