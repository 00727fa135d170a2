#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace velmarine::edge {

// Counts the open connections per client address and refuses one more than
// the cap, so that one address cannot hold every descriptor of the service.
// Safe to use from every I/O thread.
class ConnectionLimiter : public std::enable_shared_from_this<ConnectionLimiter>
{
public:
    // While a slot lives, it counts as one open connection of its address.
    class Slot
    {
    public:
        Slot(std::shared_ptr<ConnectionLimiter> limiter, std::string address);
        ~Slot();
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

    private:
        std::shared_ptr<ConnectionLimiter> m_limiter;
        std::string m_address;
    };

    // 0: no cap.
    static std::shared_ptr<ConnectionLimiter> create(std::size_t perAddress);

    // A slot, or nothing when the address already has `perAddress` connections.
    std::unique_ptr<Slot> admit(const std::string &address);

    // Connections refused since the last call.
    std::uint64_t takeRefusedCount();

private:
    explicit ConnectionLimiter(std::size_t perAddress);
    void release(const std::string &address);

    const std::size_t m_perAddress;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::size_t> m_open;
    std::uint64_t m_refused = 0;
};

}  // namespace velmarine::edge
