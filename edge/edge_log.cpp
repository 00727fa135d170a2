/*
 * Builds the whole line first, then writes and flushes it under a mutex, so lines from different
 * threads do not mix.
 */
#include "edge/edge_log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace velmarine::edge {

void logLine(std::string_view text)
{
    static std::mutex mutex;
    std::string line = "velmarine-edge: ";
    line.append(text);
    line.push_back('\n');
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace velmarine::edge
