/*
 * Supplies a microphone permission that is granted without asking: a request calls its answer
 * before it returns, on the caller's own thread.
 */
#include "host/recorder/microphone_permission.h"

namespace velmarine::host {

namespace {

class DesktopMicrophonePermission final : public MicrophonePermission
{
public:
    Status status() override { return Status::authorised; }
    void request(std::function<void(bool)> answer) override { answer(true); }
};

}  // namespace

std::shared_ptr<MicrophonePermission> MicrophonePermission::desktop()
{
    return std::make_shared<DesktopMicrophonePermission>();
}

}  // namespace velmarine::host
