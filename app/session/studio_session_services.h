#pragma once

#include <QString>

#include <memory>

#include "app/session/call/call_clock.h"
#include "app/session/call/edge_client.h"
#include "app/session/links/peer_link_handler.h"
#include "platform/desktop/screen_wake_lock.h"

namespace velmarine::channels {
class BinaryMessenger;
}
namespace velmarine::rtc {
class SoundOutputStatus;
}
namespace velmarine::core {
class CameraBackground;
}

namespace velmarine::session {

// What a studio session is built from, so tests can put one together on a
// loopback edge service, a private bus or a messenger of their own.
struct StudioSessionServices
{
    // The edge service the calls signal through.
    std::shared_ptr<EdgeClient> edge;
    // The peer links of each call: PeerLinkSet::factory() in the app.
    PeerLinkFactory linkFactory;
    // Wall clock and timers of the calls.
    std::shared_ptr<CallClock> clock = CallClock::system();
    // None: the screen is never kept awake.
    std::shared_ptr<desktop::ScreenWakeLock> wakeLock;
    // The app's end of the messenger; the recorder channel runs over it.
    channels::BinaryMessenger *messenger = nullptr;
    // The preference store's file, where the chosen camera is kept.
    QString preferenceFilePath;
    // How the remote voices play (the engine's); none: a failure goes untold.
    rtc::SoundOutputStatus *soundOutput = nullptr;
    // The looks' background for the camera track; none: nothing is handed over.
    std::shared_ptr<core::CameraBackground> cameraBackground;
};

}  // namespace velmarine::session
