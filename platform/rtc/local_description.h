#pragma once

#include <QString>

namespace velmarine::rtc {

// Completes a description webrtcbin made before it leaves this engine, as
// standard peers read it: every sending m-line also names its track in a
// media-level a=msid (webrtcbin writes it only beside the ssrc), and Opus is
// written "opus/48000/2" (RFC 7587) whatever the caps said.
QString completeLocalDescription(const QString &sdp);

}  // namespace velmarine::rtc
