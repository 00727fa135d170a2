#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace velmarine::edge {

// Time source of the service. Wall time stamps signals and the Date header;
// steady time drives retention, idle rooms and the rate limits.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual int64_t wallMs() const = 0;
    virtual int64_t steadyMs() const = 0;
};

std::unique_ptr<Clock> makeSystemClock();

// Test clock: both times are the integer of milliseconds written in the file,
// so a test can freeze time, step it back, or move it on by minutes.
std::unique_ptr<Clock> makeFileClock(std::string path);

}  // namespace velmarine::edge
