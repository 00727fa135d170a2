#pragma once

namespace velmarine::rtc {

// A chunk of PCM: interleaved 32-bit floats in [-1, 1].
struct AudioBuffer
{
    const float *samples = nullptr;
    int frames = 0;  // samples per channel
    int channels = 0;
    int sampleRate = 0;
};

// Receives audio from one of the engine's audio taps. render is called on an
// engine thread, by one producer at a time, and never after the renderer was
// removed.
class AudioRenderer
{
public:
    virtual ~AudioRenderer() = default;
    virtual void render(const AudioBuffer &buffer) = 0;
};

}  // namespace velmarine::rtc
