/*
 * Supplies the two time sources behind the Clock interface: one reads the system's wall and
 * monotonic clocks, the other takes both times from a file. Callers get them from the two factory
 * functions and see only the base class.
 */
#include "edge/clock.h"

#include <chrono>
#include <fstream>

namespace velmarine::edge {
namespace {

class SystemClock final : public Clock
{
public:
    int64_t wallMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    }
    int64_t steadyMs() const override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

class FileClock final : public Clock
{
public:
    explicit FileClock(std::string path)
        : m_path(std::move(path))
    {
    }
    int64_t wallMs() const override { return read(); }
    int64_t steadyMs() const override { return read(); }

private:
    int64_t read() const
    {
        // The file is opened again at each reading, so a new value counts from the next call on; a
        // missing file or one without a number reads as 0.
        std::ifstream in(m_path);
        int64_t ms = 0;
        in >> ms;
        return ms;
    }
    std::string m_path;
};

}  // namespace

std::unique_ptr<Clock> makeSystemClock()
{
    return std::make_unique<SystemClock>();
}

std::unique_ptr<Clock> makeFileClock(std::string path)
{
    return std::make_unique<FileClock>(std::move(path));
}

}  // namespace velmarine::edge
