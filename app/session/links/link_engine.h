#pragma once

#include <QCoroTask>

#include <memory>

#include "app/session/links/link_connection.h"
#include "platform/channels/channel_value.h"

namespace velmarine::session {

// Makes the connections of the peer links.
class LinkEngine
{
public:
    virtual ~LinkEngine() = default;

    // configuration: {"iceServers": [...], "sdpSemantics": "unified-plan"}.
    virtual QCoro::Task<std::shared_ptr<LinkConnection>> createPeerConnection(channels::ChannelMap configuration) = 0;
};

}  // namespace velmarine::session
