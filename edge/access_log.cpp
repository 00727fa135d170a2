/*
 * Formats one line per request on the stack and appends it to a stream chosen at construction.
 * Formatting is done before the mutex is taken, so threads wait just for the write, and their
 * lines do not mix. With "off" the stream stays null and write returns at once.
 */
#include "edge/access_log.h"

#include <algorithm>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>

namespace velmarine::edge {

AccessLog::AccessLog(const std::string &target)
{
    if (target == "off")
        return;
    if (target == "stderr") {
        m_file = stderr;
        return;
    }
    // Room codes are in the paths: readable by the service's user only.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    m_file = fd < 0 ? nullptr : ::fdopen(fd, "a");
    if (!m_file)
        throw std::runtime_error("cannot open access log " + target);
    m_ownsFile = true;
}

AccessLog::~AccessLog()
{
    if (m_ownsFile)
        std::fclose(m_file);
}

void AccessLog::write(int64_t wallMs, std::string_view method, std::string_view target, unsigned status,
                      double durationMs)
{
    if (!m_file)
        return;
    // Without a '?' find gives npos, and substr then keeps the whole target.
    const std::string_view path = target.substr(0, target.find('?'));
    const std::time_t seconds = std::time_t(wallMs / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s.%03dZ %.*s %.*s %u %.2fms\n", stamp, int(wallMs % 1000),
                                int(method.size()), method.data(), int(std::min<size_t>(path.size(), 300)), path.data(),
                                status, durationMs);
    std::lock_guard lock(m_mutex);
    // snprintf returns the length it wanted, which can exceed the buffer; the cap of 511 keeps the
    // write inside `line`.
    std::fwrite(line, 1, size_t(std::min<int>(n, int(sizeof line) - 1)), m_file);
    if (m_file == stderr)
        std::fflush(m_file);
}

}  // namespace velmarine::edge
