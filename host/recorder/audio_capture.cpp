#include "audio_capture.h"

namespace velmarine::host {

namespace {

// Attaches no source: the rings stay empty and the mixer writes silence.
class DetachedAudioCapture final : public AudioCapture
{
public:
    std::optional<QString> start(const QString &, std::shared_ptr<RingSource>, std::shared_ptr<RingSource>) override
    {
        return std::nullopt;
    }
    void stop() override {}
};

}  // namespace

std::shared_ptr<AudioCapture> AudioCapture::host()
{
    return std::make_shared<DetachedAudioCapture>();
}

}  // namespace velmarine::host
