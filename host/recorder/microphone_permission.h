#pragma once

#include <functional>
#include <memory>

namespace velmarine::host {

// Whether the recorder may use the microphone. Linux desktops have no
// microphone authorisation, so the desktop answer is always "authorised".
class MicrophonePermission
{
public:
    enum class Status { authorised, denied, restricted, notDetermined };

    virtual ~MicrophonePermission() = default;
    virtual Status status() = 0;
    // Asks the user; the answer may arrive on any thread.
    virtual void request(std::function<void(bool granted)> answer) = 0;

    static std::shared_ptr<MicrophonePermission> desktop();
};

}  // namespace velmarine::host
