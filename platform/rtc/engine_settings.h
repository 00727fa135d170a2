#pragma once

namespace velmarine::rtc {

// What the engine may use. Tests turn the synthetic devices on and the hardware
// off; the environment switch VELMARINE_FAKE_MEDIA=1 turns synthetic devices on
// for manual runs.
struct EngineSettings
{
    bool syntheticDevices = false;   // a moving test picture and a tone, listed like real devices
    bool hardwareDevices = true;     // cameras and microphones found by the device monitor
    bool audioOutput = true;         // play the mixed remote voices on the default sound output
    double syntheticToneHz = 440.0;  // pitch of the synthetic microphone, read when it opens
};

}  // namespace velmarine::rtc
