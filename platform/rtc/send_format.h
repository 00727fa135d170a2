#pragma once

#include <QString>

#include <optional>

#include "platform/rtc/sdp_media.h"

namespace velmarine::rtc {

// The RTP payload format one send branch produces. In our offers it uses our
// own payload numbers and the encoder's own H.264 profile; in an answer it
// takes the offer's number and parameters, so that webrtcbin finds our track
// compatible with the offered m-line and answers sendrecv.
struct SendFormat
{
    static constexpr int kOwnVideoPayload = 96;
    static constexpr int kOwnAudioPayload = 97;

    int payload = -1;
    // The offer's H.264 profile-level-id, put into our caps (and so into the
    // answer) in place of the one the payloader reads from the stream; empty in
    // our offers. Our encoder makes constrained baseline, which every offered
    // H.264 profile decodes.
    QString profileLevelId;

    static SendFormat own(bool video);
    // Opus at 48 kHz, or H.264 with packetization-mode 1 (constrained baseline
    // first, then baseline, main and high); none when the m-line offers neither.
    static std::optional<SendFormat> fromOffer(const SdpMedia &media);
};

}  // namespace velmarine::rtc
