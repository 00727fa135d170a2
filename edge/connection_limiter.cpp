/*
 * Ties every admitted connection to a Slot: admit() raises the count of the address, and the
 * slot's destructor lowers it through release(). The counts and the refusal tally share one mutex.
 */
#include "edge/connection_limiter.h"

namespace velmarine::edge {

ConnectionLimiter::Slot::Slot(std::shared_ptr<ConnectionLimiter> limiter, std::string address)
    : m_limiter(std::move(limiter))
    , m_address(std::move(address))
{
}

ConnectionLimiter::Slot::~Slot()
{
    m_limiter->release(m_address);
}

std::shared_ptr<ConnectionLimiter> ConnectionLimiter::create(std::size_t perAddress)
{
    // make_shared cannot reach the private constructor, and admit() needs a shared owner for
    // shared_from_this().
    return std::shared_ptr<ConnectionLimiter>(new ConnectionLimiter(perAddress));
}

ConnectionLimiter::ConnectionLimiter(std::size_t perAddress)
    : m_perAddress(perAddress)
{
}

std::unique_ptr<ConnectionLimiter::Slot> ConnectionLimiter::admit(const std::string &address)
{
    {
        std::lock_guard lock(m_mutex);
        std::size_t &open = m_open[address];
        // With a cap of 2, a third connection finds open == 2 and is refused without changing the
        // count.
        if (m_perAddress != 0 && open >= m_perAddress) {
            ++m_refused;
            return nullptr;
        }
        ++open;
    }
    return std::make_unique<Slot>(shared_from_this(), address);
}

void ConnectionLimiter::release(const std::string &address)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_open.find(address);
    if (it != m_open.end() && --it->second == 0)
        m_open.erase(it);
}

std::uint64_t ConnectionLimiter::takeRefusedCount()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_refused, 0);
}

}  // namespace velmarine::edge
