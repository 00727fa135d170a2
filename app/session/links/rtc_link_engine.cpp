/*
 * Awaits a connection from the process-wide rtc::RtcEngine and wraps it in an RtcLinkConnection,
 * so callers get the LinkConnection interface; an exception from the engine reaches the awaiting
 * caller.
 */
#include "app/session/links/rtc_link_engine.h"

#include "app/session/links/rtc_link_connection.h"
#include "platform/rtc/rtc_engine.h"

namespace velmarine::session {

QCoro::Task<std::shared_ptr<LinkConnection>> RtcLinkEngine::createPeerConnection(channels::ChannelMap configuration)
{
    std::shared_ptr<rtc::PeerConnection> connection = co_await rtc::RtcEngine::shared().createPeerConnection(
        std::move(configuration));
    co_return std::make_shared<RtcLinkConnection>(std::move(connection));
}

}  // namespace velmarine::session
