#pragma once

#include <QString>

#include <optional>

namespace velmarine::rtc {

// An SDP offer or answer as signalling carries it: "type" is "offer", "answer"
// or "pranswer", "sdp" the SDP text.
struct SessionDescription
{
    QString type;
    QString sdp;
};

// One trickled ICE candidate. Each part may be missing, as in the signalling
// messages; the engine needs the text and either the mid or the m-line index.
struct IceCandidate
{
    QString candidate;
    std::optional<QString> sdpMid;
    std::optional<int> sdpMLineIndex;
};

}  // namespace velmarine::rtc
