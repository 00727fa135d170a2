#pragma once

namespace velmarine::desktop {

// Keeps the screen from dimming and locking while someone is on camera. The
// request goes out without waiting for the desktop's answer.
class ScreenWakeLock
{
public:
    virtual ~ScreenWakeLock() = default;

    // Asks for the lock or lets it go; asking for what is already asked does nothing.
    virtual void setHeld(bool held) = 0;
};

}  // namespace velmarine::desktop
