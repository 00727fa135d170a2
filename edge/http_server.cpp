/*
 * Accepts sockets, takes a slot from the connection limiter when there is one, and runs an
 * HttpSession for each admitted connection. A session goes round from reading a head and body
 * through the router to writing the reply and the log line, until an error or a close ends it.
 * Each pending handler holds a shared_ptr to the session, so the session, its socket and its slot
 * are released together once no operation is left. Sessions refer to the server's settings, so the
 * server must outlive them.
 */
#include "edge/http_server.h"

#include "edge/access_log.h"
#include "edge/clock.h"
#include "edge/connection_limiter.h"
#include "edge/edge_log.h"
#include "edge/router.h"

#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <memory>
#include <optional>

namespace velmarine::edge {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

constexpr size_t kBodyLimit = 64 * 1024;
constexpr size_t kHeaderLimit = 16 * 1024;
constexpr std::chrono::seconds kHandshakeTimeout{15};
constexpr std::chrono::seconds kWriteTimeout{30};
constexpr std::chrono::milliseconds kAcceptRetry{100};
// Sockets taken in one turn after the first, so at most 257 before other handlers get to run.
constexpr size_t kAcceptBatch = 256;
constexpr std::chrono::seconds kRefusalLogInterval{10};
// What the wait for a keep-alive connection's next request reads at most.
constexpr size_t kFirstReadBytes = 4096;

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// One connection, over plain TCP or TLS. Each step starts the next from its completion handler, so
// a single operation is pending at a time and the members need no lock.
template<class Stream>
class HttpSession : public std::enable_shared_from_this<HttpSession<Stream>>
{
public:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;

    HttpSession(Stream stream, const SessionSettings &settings, std::string peer,
                std::unique_ptr<ConnectionLimiter::Slot> slot)
        : m_stream(std::move(stream))
        , m_settings(settings)
        , m_peer(std::move(peer))
        , m_slot(std::move(slot))
    {
    }

    // Kept apart from the constructor because shared_from_this() works only once a shared_ptr owns
    // the session.
    void start()
    {
        if constexpr (kTls) {
            beast::get_lowest_layer(m_stream).expires_after(kHandshakeTimeout);
            m_stream.async_handshake(net::ssl::stream_base::server,
                                     [self = this->shared_from_this()](beast::error_code ec) {
                                         if (!ec)
                                             self->readRequest();
                                     });
        } else {
            readRequest();
        }
    }

private:
    void readRequest()
    {
        // A parser serves one message, so each request gets a new one and the limits must be set
        // again. m_buffer is kept, as it may already hold the start of the next request.
        m_parser.emplace();
        m_parser->body_limit(kBodyLimit);
        m_parser->header_limit(kHeaderLimit);
        // A new connection owes its first head at once; so does a keep-alive
        // one whose next request is already buffered.
        if (m_firstRequest || m_buffer.size() > 0) {
            m_firstRequest = false;
            readHead();
            return;
        }
        // Between requests the connection may idle, until the next one begins.
        beast::get_lowest_layer(m_stream).expires_after(m_settings.idleTimeout);
        // Waits for the first bytes only. They become visible to the parser through commit(), and
        // readHead() then swaps the idle deadline for the header deadline.
        m_stream.async_read_some(m_buffer.prepare(kFirstReadBytes),
                                 [self = this->shared_from_this()](beast::error_code ec, size_t bytes) {
                                     if (ec) {
                                         self->shutdown();
                                         return;
                                     }
                                     self->m_buffer.commit(bytes);
                                     self->readHead();
                                 });
    }

    void readHead()
    {
        // The deadline is set once for the whole head, so a client that sends a byte now and then
        // gains no extra time.
        beast::get_lowest_layer(m_stream).expires_after(m_settings.headerTimeout);
        http::async_read_header(m_stream, m_buffer, *m_parser,
                                [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec)
    {
        // A request without a body is done with its head and skips the second read. Errors go the
        // same way, so onRead() alone decides how a failed read is answered.
        if (ec || m_parser->is_done()) {
            onRead(ec);
            return;
        }
        // The body has the idle timeout; its size is capped by the body limit.
        beast::get_lowest_layer(m_stream).expires_after(m_settings.idleTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = this->shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec)
    {
        // Timing starts once reading has ended, so the logged duration covers handling and writing
        // but not a slow upload.
        m_started = std::chrono::steady_clock::now();
        // The two limit errors belong to the same category as the parse errors tested below;
        // tested later, they would be answered with 400.
        if (ec == http::error::body_limit) {
            refuse(http::status::payload_too_large, "request body too large");
            return;
        }
        if (ec == http::error::header_limit) {
            refuse(http::status::request_header_fields_too_large, "request headers too large");
            return;
        }
        // The category of any one HTTP error tells parser errors from socket errors and timeouts.
        // end_of_stream means the peer closed between requests and partial_message that it left
        // within one, so neither gets a reply.
        if (ec && ec.category() == http::make_error_code(http::error::bad_target).category()
            && ec != http::error::end_of_stream && ec != http::error::partial_message) {
            refuse(http::status::bad_request, "bad request");
            return;
        }
        if (ec) {
            shutdown();
            return;
        }
        const Request &request = m_parser->get();
        // The router runs to its end on this I/O thread; this connection's next read starts only
        // after the reply is written.
        Response response = m_settings.router.handle(request, m_peer);
        // HTTP/1.1 stays open unless the client sends "Connection: close"; HTTP/1.0 closes unless
        // it asks for keep-alive.
        const bool close = !request.keep_alive();
        response.keep_alive(!close);
        respond(std::move(response), std::string(request.method_string()), std::string(request.target()), close);
    }

    // Answers a request that could not be read whole, then closes.
    void refuse(http::status status, const char *text)
    {
        std::string method = "-";
        std::string target = "-";
        // Without a complete head there is no method or target to log, so both stay "-".
        if (m_parser->is_header_done()) {
            method = std::string(m_parser->get().method_string());
            target = std::string(m_parser->get().target());
        }
        // The connection must close, because the unread rest of this request would otherwise be
        // parsed as the next one.
        respond(m_settings.router.errorReply(status, text, 11), std::move(method), std::move(target), true);
    }

    void respond(Response response, std::string method, std::string target, bool close)
    {
        if (close)
            response.keep_alive(false);
        // async_write works on the message after this method has returned, so the response has to
        // live in a member.
        m_response = std::move(response);
        m_method = std::move(method);
        m_target = std::move(target);
        beast::get_lowest_layer(m_stream).expires_after(kWriteTimeout);
        http::async_write(m_stream, m_response, [self = this->shared_from_this(), close](beast::error_code ec, size_t) {
            self->onWrite(ec, close);
        });
    }

    void onWrite(beast::error_code ec, bool close)
    {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
        // Logged before ec is checked, so a reply that failed to send has its line too. The stamp
        // is wall time, while the duration comes from the steady clock, which never steps back.
        m_settings.accessLog.write(m_settings.clock.wallMs(), m_method, m_target, m_response.result_int(), ms);
        // need_eof() is true for a reply whose end the client can only tell from the close.
        if (ec || close || m_response.need_eof()) {
            shutdown();
            return;
        }
        // Drops the old body, so that an idle connection does not hold on to it.
        m_response = {};
        readRequest();
    }

    // TLS says goodbye with a closing exchange under its own deadline, and the captured self keeps
    // the stream alive until that ends. Plain TCP closes only the sending side; no further read is
    // started, so the socket closes when the last handler lets go of the session.
    void shutdown()
    {
        beast::error_code ignored;
        if constexpr (kTls) {
            beast::get_lowest_layer(m_stream).expires_after(kHandshakeTimeout);
            m_stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
        } else {
            m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        }
    }

    Stream m_stream;
    const SessionSettings &m_settings;
    std::string m_peer;
    std::unique_ptr<ConnectionLimiter::Slot> m_slot;  // counts this connection for its address
    bool m_firstRequest = true;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    Response m_response;
    std::string m_method;
    std::string m_target;
    std::chrono::steady_clock::time_point m_started;
};

}  // namespace

HttpServer::HttpServer(net::io_context &io, const tcp::endpoint &endpoint, SessionSettings settings)
    : m_io(io)
    , m_acceptor(io)
    , m_retry(io)
    , m_settings(settings)
{
    m_acceptor.open(endpoint.protocol());
    // Must come before bind(), so that a restart can take the port while old connections are still
    // in TIME_WAIT.
    m_acceptor.set_option(net::socket_base::reuse_address(true));
    m_acceptor.bind(endpoint);
    m_acceptor.listen(net::socket_base::max_listen_connections);
    // The batch loop in accept() relies on this: with an empty backlog its accept returns an error
    // instead of blocking the thread.
    m_acceptor.non_blocking(true);
}

uint16_t HttpServer::port() const
{
    // Asks the socket, so a configured port 0 gives the port the system picked.
    return m_acceptor.local_endpoint().port();
}

void HttpServer::start()
{
    accept();
}

void HttpServer::stop()
{
    // Ends the pending accept with operation_aborted, after which the chain does not start again.
    // Open sessions carry on.
    beast::error_code ignored;
    m_acceptor.close(ignored);
    m_retry.cancel();
}

void HttpServer::startSession(tcp::socket socket)
{
    beast::error_code ignored;
    // Fails when the peer has already gone; such connections are counted together under "unknown".
    const auto remote = socket.remote_endpoint(ignored);
    std::string peer = ignored ? std::string("unknown") : remote.address().to_string();
    std::unique_ptr<ConnectionLimiter::Slot> slot;
    if (m_settings.connections) {
        slot = m_settings.connections->admit(peer);
        if (!slot) {
            noteRefusal(peer);
            return;  // the socket closes here
        }
    }
    socket.set_option(tcp::no_delay(true), ignored);
    if (m_settings.tls)
        std::make_shared<HttpSession<TlsStream>>(TlsStream(std::move(socket), *m_settings.tls), m_settings,
                                                 std::move(peer), std::move(slot))
            ->start();
    else
        std::make_shared<HttpSession<PlainStream>>(PlainStream(std::move(socket)), m_settings, std::move(peer),
                                                   std::move(slot))
            ->start();
}

void HttpServer::noteRefusal(const std::string &peer)
{
    const auto now = std::chrono::steady_clock::now();
    // Refusals inside the interval stay in the limiter's tally. Of 50 in one second, the first is
    // logged as 1, and the other 49 are added to the next line, written at the first refusal after
    // the 10 seconds.
    if (now - m_lastRefusalLog < kRefusalLogInterval)
        return;
    m_lastRefusalLog = now;
    logLine("connection cap: refused " + std::to_string(m_settings.connections->takeRefusedCount())
            + " connection(s) from addresses at their limit, latest " + peer);
}

void HttpServer::accept()
{
    // Each socket gets its own strand, so the handlers of one session never run at the same time,
    // whatever the number of threads.
    m_acceptor.async_accept(net::make_strand(m_io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted)
            return;
        if (ec) {
            // Out of file descriptors, for one: keep serving the open connections
            // and try again shortly instead of spinning.
            logLine("accept failed: " + ec.message());
            m_retry.expires_after(kAcceptRetry);
            m_retry.async_wait([this](beast::error_code waitError) {
                if (!waitError)
                    accept();
            });
            return;
        }
        startSession(std::move(socket));
        // Take every connection already waiting before going back to the loop:
        // one accept per turn let the backlog overflow when thousands of
        // clients connected at once, and their first requests then stalled
        // for seconds until the kernel retransmitted the handshake.
        for (size_t i = 0; i < kAcceptBatch; ++i) {
            tcp::socket next(net::make_strand(m_io));
            beast::error_code batchError;
            m_acceptor.accept(next, batchError);
            // Normally this means that the backlog is empty. After other errors too, the chain
            // goes on with the next async_accept.
            if (batchError)
                break;
            startSession(std::move(next));
        }
        accept();
    });
}

}  // namespace velmarine::edge
