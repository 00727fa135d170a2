#pragma once

#include <cstdint>
#include <string>

namespace velmarine::edge {

// The process's open-file limit before and after raising it.
struct DescriptorLimit
{
    std::uint64_t before = 0;
    std::uint64_t after = 0;

    // "open file limit raised from 1024 to 524288", or "open file limit 524288".
    std::string describe() const;
};

// Raises the soft open-file limit to the hard one: every connection is a
// descriptor, and the common soft limit of 1,024 let slow clients take them all.
DescriptorLimit raiseDescriptorLimit();

}  // namespace velmarine::edge
