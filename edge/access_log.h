#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace velmarine::edge {

// One line per request: time, method, path without its query (an invite's
// contact travels there), status and duration. Never bodies or SDP.
class AccessLog
{
public:
    // "stderr", "off" or a file path (appended to). Throws when the file cannot be opened.
    explicit AccessLog(const std::string &target);
    ~AccessLog();
    AccessLog(const AccessLog &) = delete;
    AccessLog &operator=(const AccessLog &) = delete;

    void write(int64_t wallMs, std::string_view method, std::string_view target, unsigned status, double durationMs);

private:
    std::mutex m_mutex;
    std::FILE *m_file = nullptr;
    bool m_ownsFile = false;
};

}  // namespace velmarine::edge
