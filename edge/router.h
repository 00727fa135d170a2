#pragma once

#include <boost/beast/http.hpp>

#include <string>

namespace velmarine::edge {

class AnnouncementFeed;
class BugReportStore;
class Clock;
class IceConfig;
class RateLimiter;
class RoomStore;

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

struct RouterParts
{
    RoomStore &rooms;
    RateLimiter &rates;
    const IceConfig &ice;
    AnnouncementFeed &announcements;
    BugReportStore &reports;
    const Clock &clock;
    bool trustProxy = false;
};

// Maps each request to its endpoint and gives the full reply, with the headers
// every reply carries.
class Router
{
public:
    explicit Router(RouterParts parts);

    Response handle(const Request &request, const std::string &peerAddress);

    // A JSON error reply {"error": text}, also for failures found before a
    // request was read whole (413, 400).
    Response errorReply(boost::beast::http::status status, const std::string &text, unsigned version);

private:
    Response room(const Request &request, const std::string &code, const std::string &query, const std::string &client);
    Response iceServers(const Request &request);
    Response announcements(const Request &request);
    Response bugReport(const Request &request, const std::string &client);
    Response appleRelay(const Request &request);
    Response joinPage(const Request &request, const std::string &code);
    Response jsonReply(boost::beast::http::status status, std::string body, unsigned version);
    Response methodNotAllowed(unsigned version, const char *allow);
    std::string clientAddress(const Request &request, const std::string &peerAddress) const;
    void addCommonHeaders(Response &response);

    RouterParts m_parts;
};

}  // namespace velmarine::edge
