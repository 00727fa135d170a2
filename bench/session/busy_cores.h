#pragma once

#include <sys/types.h>

#include <vector>

namespace velmarine::bench {

// Other work on the machine while a bench measures: child processes that each
// keep one core busy until the object goes. They are processes, not threads,
// so the bench's own CPU figures leave them out.
class BusyCores
{
public:
    explicit BusyCores(int count);
    // Ends the children this object started, by their ids, and reaps them.
    ~BusyCores();
    BusyCores(const BusyCores &) = delete;
    BusyCores &operator=(const BusyCores &) = delete;

    int count() const { return int(m_children.size()); }

private:
    std::vector<pid_t> m_children;
};

}  // namespace velmarine::bench
