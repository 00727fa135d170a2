#pragma once

#include "app/session/links/link_engine.h"

namespace velmarine::session {

// Peer-link connections from the process's WebRTC engine.
class RtcLinkEngine final : public LinkEngine
{
public:
    QCoro::Task<std::shared_ptr<LinkConnection>> createPeerConnection(channels::ChannelMap configuration) override;
};

}  // namespace velmarine::session
