/*
 * Answers HTTP requests: handle splits the target into path and query and picks the endpoint by
 * path, and the endpoint checks the method and then the input before it touches a store. JSON
 * answers go through jsonReply, which forbids caching; the sign-in redirect and the invite page
 * build their own responses and share the common headers. The limiter, stores and clock come from
 * the parts given at construction, and refusals become JSON errors with a fitting status.
 */
#include "edge/router.h"

#include "edge/announcement_feed.h"
#include "edge/apple_relay.h"
#include "edge/bug_report_store.h"
#include "edge/clock.h"
#include "edge/ice_config.h"
#include "edge/join_page.h"
#include "edge/json_body.h"
#include "edge/rate_limiter.h"
#include "edge/room_store.h"
#include "edge/signal_validator.h"
#include "edge/url_text.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <ctime>

namespace velmarine::edge {
namespace {

namespace http = boost::beast::http;
using Json = nlohmann::ordered_json;

constexpr std::string_view kRoomPrefix = "/api/room/";
constexpr std::string_view kJoinPrefix = "/join/";

constexpr const char *kTooManyReports = "Too many reports from this network. Please try again later.";
constexpr const char *kReportNotStored = "Could not store the report. Please try again later.";

std::string errorJson(const std::string &text)
{
    return Json{{"error", text}}.dump();
}

// IMF-fixdate, made once per second per thread.
const std::string &httpDate(int64_t wallMs)
{
    // One cache per thread needs no lock. The returned text stays as it is until the same thread
    // asks again in another second.
    thread_local int64_t cachedSecond = -1;
    thread_local std::string cached;
    const int64_t second = wallMs / 1000;
    if (second != cachedSecond) {
        const std::time_t t = std::time_t(second);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char text[40];
        std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &utc);
        cached = text;
        cachedSecond = second;
    }
    return cached;
}

// The whole text must be one number that fits: "-5" passes, while "", "12x", "+5" and values
// beyond 64 bits give nothing.
std::optional<int64_t> parseInteger(std::string_view text)
{
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace

Router::Router(RouterParts parts)
    : m_parts(parts)
{
}

void Router::addCommonHeaders(Response &response)
{
    // The app estimates its clock skew from Date.
    response.set(http::field::date, httpDate(m_parts.clock.wallMs()));
    response.set("X-Content-Type-Options", "nosniff");
}

Response Router::jsonReply(http::status status, std::string body, unsigned version)
{
    Response response{status, version};
    response.set(http::field::content_type, "application/json");
    response.set(http::field::cache_control, "no-store");
    addCommonHeaders(response);
    response.body() = std::move(body);
    // Sets Content-Length from the body, so it has to follow the body's assignment.
    response.prepare_payload();
    return response;
}

Response Router::errorReply(http::status status, const std::string &text, unsigned version)
{
    return jsonReply(status, errorJson(text), version);
}

Response Router::methodNotAllowed(unsigned version, const char *allow)
{
    Response response = errorReply(http::status::method_not_allowed, "method not allowed", version);
    // HTTP wants a 405 to name the methods that would work.
    response.set(http::field::allow, allow);
    return response;
}

std::string Router::clientAddress(const Request &request, const std::string &peerAddress) const
{
    // Without a proxy of ours in front, the header is whatever the client wrote, and using it
    // would let a client pick its own rate-limit bucket.
    if (!m_parts.trustProxy)
        return peerAddress;
    const auto header = request.find("X-Forwarded-For");
    if (header == request.end())
        return peerAddress;
    // Our proxy appends the address it saw; whatever stands before it came from the client.
    std::string_view list(header->value().data(), header->value().size());
    // "a, b " gives "b"; a list ending in a comma gives the peer address.
    const auto comma = list.rfind(',');
    std::string_view last = comma == std::string_view::npos ? list : list.substr(comma + 1);
    while (!last.empty() && last.front() == ' ')
        last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ')
        last.remove_suffix(1);
    return last.empty() ? peerAddress : std::string(last);
}

Response Router::handle(const Request &request, const std::string &peerAddress)
{
    const std::string_view target(request.target().data(), request.target().size());
    const auto question = target.find('?');
    // "/api/room/AB?since=5" splits into "/api/room/AB" and "since=5"; without a question mark
    // substr takes the whole target. The path is matched before percent decoding, so an encoded
    // slash or question mark stays part of the code.
    const std::string path(target.substr(0, question));
    const std::string query(question == std::string_view::npos ? std::string_view() : target.substr(question + 1));
    const unsigned version = request.version();

    if (path == "/healthz") {
        if (request.method() != http::verb::get)
            return methodNotAllowed(version, "GET");
        return jsonReply(http::status::ok, "{\"ok\":true}", version);
    }
    // rfind from position 0 is a starts-with test. The rest of the path may be empty; the
    // endpoint's code check decides on it.
    if (path.rfind(kRoomPrefix, 0) == 0)
        return room(request, path.substr(kRoomPrefix.size()), query, clientAddress(request, peerAddress));
    if (path == "/api/ice-servers")
        return iceServers(request);
    if (path == "/api/announcements")
        return announcements(request);
    if (path == "/api/bug-report")
        return bugReport(request, clientAddress(request, peerAddress));
    if (path.rfind(kJoinPrefix, 0) == 0)
        return joinPage(request, path.substr(kJoinPrefix.size()));
    if (path == kAppleRelayPath)
        return appleRelay(request);
    return errorReply(http::status::not_found, "not found", version);
}

Response Router::room(const Request &request, const std::string &rawCode, const std::string &query,
                      const std::string &client)
{
    const unsigned version = request.version();
    const bool isGet = request.method() == http::verb::get;
    if (!isGet && request.method() != http::verb::post)
        return methodNotAllowed(version, "GET, POST");
    // Checked before the limiter so that a malformed code takes no token and is not remembered as
    // a recent one.
    const auto code = percentDecode(rawCode);
    if (!code || !isValidRoomCode(*code))
        return errorReply(http::status::bad_request, "invalid room code", version);

    // Stays empty for a post, and for a poll without since, which then reads the room's last page.
    std::optional<int64_t> since;
    if (isGet) {
        if (const auto value = queryValue(query, "since")) {
            since = parseInteger(*value);
            if (!since)
                return errorReply(http::status::bad_request, "\"since\" must be an integer", version);
        }
    }
    // The order matters: a request refused by its poll or post bucket does not reach the code
    // bucket. Both come before the body is parsed, so a refused post costs no parsing.
    if (!m_parts.rates.allow(client, isGet ? RateKind::Poll : RateKind::Post)
        || !m_parts.rates.allowRoomCode(client, *code))
        return errorReply(http::status::too_many_requests, "Too many requests. Please slow down.", version);

    if (isGet)
        return jsonReply(http::status::ok, m_parts.rooms.read(*code, since), version);

    const auto body = parseJsonBody(request.body());
    if (!body)
        return errorReply(http::status::bad_request, "body is not JSON, or nests deeper than signals do", version);
    auto checked = validateSignalPost(*body);
    if (const auto *reason = std::get_if<std::string>(&checked))
        return errorReply(http::status::bad_request, *reason, version);
    // Moves the validated signal into the store. An empty result means the store's caps left no
    // place for a new room, hence 503 and not a client error.
    const auto ts = m_parts.rooms.post(*code, std::move(std::get<Json>(checked)));
    if (!ts)
        return errorReply(http::status::service_unavailable, "Too many rooms are open. Please try again later.",
                          version);
    // The sender learns the ts its signal got, the same value that a poll's since is compared
    // with.
    return jsonReply(http::status::ok, "{\"ok\":true,\"ts\":" + std::to_string(*ts) + "}", version);
}

Response Router::iceServers(const Request &request)
{
    if (request.method() != http::verb::get)
        return methodNotAllowed(request.version(), "GET");
    // The clock gives milliseconds, while credential expiry counts in seconds.
    return jsonReply(http::status::ok, m_parts.ice.replyJson(m_parts.clock.wallMs() / 1000), request.version());
}

Response Router::announcements(const Request &request)
{
    if (request.method() != http::verb::get)
        return methodNotAllowed(request.version(), "GET");
    return jsonReply(http::status::ok, m_parts.announcements.replyJson(), request.version());
}

Response Router::appleRelay(const Request &request)
{
    const unsigned version = request.version();
    if (request.method() != http::verb::post)
        return methodNotAllowed(version, "POST");
    const auto type = request.find(http::field::content_type);
    const std::string_view contentType = type == request.end() ? std::string_view() : type->value();
    // Nothing of the post is logged or echoed: it carries a sign-in code and token.
    const auto location = appleRelayLocation(contentType, request.body());
    if (!location)
        return errorReply(http::status::bad_request, "not a sign-in answer", version);
    // 303 makes the browser fetch the location with GET, so the posted form is not sent on.
    Response response{http::status::see_other, version};
    response.set(http::field::location, *location);
    response.set(http::field::cache_control, "no-store");
    response.set("Referrer-Policy", "no-referrer");
    addCommonHeaders(response);
    // States the length of the empty body, so the client does not wait for one.
    response.prepare_payload();
    return response;
}

Response Router::bugReport(const Request &request, const std::string &client)
{
    const unsigned version = request.version();
    if (request.method() != http::verb::post)
        return methodNotAllowed(version, "POST");
    // A report nested too deep fails here like broken JSON, and both get the same text.
    const auto body = parseJsonBody(request.body());
    if (!body)
        return errorReply(http::status::bad_request, "The report could not be read.", version);
    const auto parsed = parseBugReport(*body);
    if (const auto *reason = std::get_if<std::string>(&parsed))
        return errorReply(http::status::bad_request, *reason, version);
    // Checked after validation so that a report refused as too short costs no token.
    if (!m_parts.rates.allow(client, RateKind::Report))
        return errorReply(http::status::too_many_requests, kTooManyReports, version);
    // The token is already spent here, so a failed insert counts against the client's limit too.
    if (!m_parts.reports.insert(std::get<BugReport>(parsed), client, m_parts.clock.wallMs()))
        return errorReply(http::status::internal_server_error, kReportNotStored, version);
    return jsonReply(http::status::ok, "{\"ok\":true}", version);
}

Response Router::joinPage(const Request &request, const std::string &rawCode)
{
    const unsigned version = request.version();
    if (request.method() != http::verb::get)
        return methodNotAllowed(version, "GET");
    // Only what could be a room of ours gets a page.
    const auto code = percentDecode(rawCode);
    // Answers like an unknown path, where the room endpoint gives 400 for the same code.
    if (!code || !isValidRoomCode(*code))
        return errorReply(http::status::not_found, "not found", version);
    Response response{http::status::ok, version};
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    response.set("Content-Security-Policy", joinPageCsp());
    // The page's own URL carries the room code; this keeps it out of the Referer header of later
    // requests.
    response.set("Referrer-Policy", "no-referrer");
    // Covers browsers that do not know frame-ancestors, which the policy also sets.
    response.set("X-Frame-Options", "DENY");
    addCommonHeaders(response);
    response.body() = joinPageHtml(*code);
    response.prepare_payload();
    return response;
}

}  // namespace velmarine::edge
