/*
 * A small blocking HTTP client over loopback sockets. httpRequest puts the request text together,
 * hands it to rawExchange, and splits the returned bytes into status, headers and body. Failures
 * don't throw there: a refused connection gives an empty string, which httpRequest turns into a
 * reply with status 0.
 */
#include "tests/edge/http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace velmarine::edge::test {

std::string HttpReply::header(const std::string &name) const
{
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

std::string rawExchange(uint16_t port, const std::string &bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    // Limits each wait for data to ten seconds; after that the read loop ends and returns what has
    // come so far.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL makes a connection closed by the server an error return here instead of
            // a SIGPIPE that would end the test process.
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            reply.append(buffer, size_t(n));
        }
    }
    ::close(fd);
    return reply;
}

HttpReply httpRequest(uint16_t port, const std::string &method, const std::string &target, const std::string &body,
                      const std::map<std::string, std::string> &headers)
{
    std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto &[name, value] : headers)
        request += name + ": " + value + "\r\n";
    // A POST states its length even when the body is empty, as Content-Length: 0.
    if (!body.empty() || method == "POST")
        request += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
    request += "\r\n" + body;

    const std::string raw = rawExchange(port, request);
    HttpReply reply;
    const auto headerEnd = raw.find("\r\n\r\n");
    if (raw.rfind("HTTP/1.1 ", 0) != 0 || headerEnd == std::string::npos)
        return reply;
    reply.status = std::stoi(raw.substr(9, 3));
    size_t line = raw.find("\r\n") + 2;
    while (line < headerEnd) {
        // For the last header this finds headerEnd itself, so line moves past it and the loop
        // stops.
        const size_t next = raw.find("\r\n", line);
        const std::string field = raw.substr(line, next - line);
        const auto colon = field.find(':');
        std::string name = field.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        // Skips the colon and the space after it. The min keeps substr in range for a bare "X-A:",
        // where colon + 2 is 5 but the size is 4, and gives an empty value.
        reply.headers[name] = field.substr(std::min(field.size(), colon + 2));
        line = next + 2;
    }
    reply.body = raw.substr(headerEnd + 4);
    return reply;
}

}  // namespace velmarine::edge::test
