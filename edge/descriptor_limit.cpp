/*
 * Reads the process's open-file limits with getrlimit, tries to lift the soft one with setrlimit,
 * and returns the old and new values in a form that can be logged.
 */
#include "edge/descriptor_limit.h"

#include <sys/resource.h>

#include <fstream>

namespace velmarine::edge {
namespace {

// An unlimited hard limit cannot be the soft one: the kernel caps descriptors
// at fs.nr_open.
rlim_t kernelMaximum()
{
    std::ifstream file("/proc/sys/fs/nr_open");
    rlim_t value = 0;
    if (file >> value && value > 0)
        return value;
    // 1,048,576, used when the file cannot be read or holds no positive number.
    return 1 << 20;
}

}  // namespace

std::string DescriptorLimit::describe() const
{
    if (after != before)
        return "open file limit raised from " + std::to_string(before) + " to " + std::to_string(after);
    return "open file limit " + std::to_string(after);
}

DescriptorLimit raiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return {};
    // Both values start equal, so a failed setrlimit is reported as an unchanged limit.
    DescriptorLimit result{limit.rlim_cur, limit.rlim_cur};
    const rlim_t target = limit.rlim_max == RLIM_INFINITY ? kernelMaximum() : limit.rlim_max;
    if (target > limit.rlim_cur) {
        rlimit raised = limit;
        raised.rlim_cur = target;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0)
            result.after = target;
    }
    return result;
}

}  // namespace velmarine::edge
