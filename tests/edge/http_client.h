#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velmarine::edge::test {

struct HttpReply
{
    int status = 0;                              // 0: no reply
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string &name) const;
};

// One request on its own loopback connection (Connection: close), blocking.
HttpReply httpRequest(uint16_t port, const std::string &method, const std::string &target, const std::string &body = {},
                      const std::map<std::string, std::string> &headers = {});

// Sends raw bytes and reads until the server closes the connection.
std::string rawExchange(uint16_t port, const std::string &bytes);

}  // namespace velmarine::edge::test
