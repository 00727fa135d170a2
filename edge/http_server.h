#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>

namespace velmarine::edge {

class AccessLog;
class Clock;
class Router;

struct SessionSettings
{
    Router &router;
    AccessLog &accessLog;
    const Clock &clock;
    std::chrono::seconds idleTimeout;
    boost::asio::ssl::context *tls = nullptr;  // plain HTTP when null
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

    boost::asio::io_context &m_io;
    boost::asio::ip::tcp::acceptor m_acceptor;
    boost::asio::steady_timer m_retry;
    SessionSettings m_settings;
};

}  // namespace velmarine::edge
