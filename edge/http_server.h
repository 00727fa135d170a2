#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace velmarine::edge {

class AccessLog;
class Clock;
class ConnectionLimiter;
class Router;

struct SessionSettings
{
    Router &router;
    AccessLog &accessLog;
    const Clock &clock;
    // How long a keep-alive connection may wait for its next request.
    std::chrono::seconds idleTimeout;
    // How long a request head may take to arrive, from its first byte (or from
    // the connection for the first request): slow heads hold descriptors.
    std::chrono::seconds headerTimeout;
    boost::asio::ssl::context *tls = nullptr;  // plain HTTP when null
    // Connections per client address; none: no cap.
    std::shared_ptr<ConnectionLimiter> connections;
};

// Accepts connections and runs one asynchronous keep-alive session per
// connection on its own strand; no thread is tied to a connection.
class HttpServer
{
public:
    // Throws boost::system::system_error when the address cannot be bound.
    HttpServer(boost::asio::io_context &io, const boost::asio::ip::tcp::endpoint &endpoint, SessionSettings settings);

    uint16_t port() const;
    void start();
    void stop();

private:
    void accept();
    void startSession(boost::asio::ip::tcp::socket socket);
    void noteRefusal(const std::string &peer);

    boost::asio::io_context &m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;
    SessionSettings m_settings;
    // Refusals are logged at most once per interval; touched by the accept chain only.
    std::chrono::steady_clock::time_point m_lastRefusalLog{};
};

}  // namespace velmarine::edge
