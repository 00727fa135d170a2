/*
 * Checks a form post field by field and builds a loopback address from the parts that pass. The
 * content type and size are tested first, then the body is split into a map, then the state yields
 * the port and nonce. An error field ends the work early; otherwise a code is required and an
 * identity token is optional. Values are put into the address without escaping, so the character
 * checks must keep out '&', '#', '%' and similar characters. One failed check refuses the whole
 * post.
 */
#include "edge/apple_relay.h"

#include "edge/url_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace velmarine::edge {
namespace {

// Apple's post is a handful of short fields; the identity token is the longest.
constexpr size_t kMaxBody = 24 * 1024;
constexpr size_t kMaxFields = 8;
constexpr size_t kNonceLength = 43;  // 32 bytes in base64url without padding
constexpr size_t kMaxCode = 1024;
constexpr size_t kMaxIdToken = 12 * 1024;
constexpr size_t kMaxError = 64;

bool isBase64Url(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool allOf(std::string_view text, bool (*ok)(char))
{
    return std::all_of(text.begin(), text.end(), ok);
}

// Apple's codes are base64url-like with dots; nothing in them needs escaping
// in the query we build.
bool isCodeText(std::string_view text)
{
    return !text.empty() && text.size() <= kMaxCode && allOf(text, [](char c) { return isBase64Url(c) || c == '.'; });
}

// A compact JWT: three base64url parts.
bool isIdToken(std::string_view text)
{
    if (text.empty() || text.size() > kMaxIdToken || std::count(text.begin(), text.end(), '.') != 2)
        return false;
    // Two dots alone do not prove three parts: "a..b" has two but an empty middle, and ".a.b" has
    // an empty start.
    if (text.front() == '.' || text.back() == '.' || text.find("..") != std::string_view::npos)
        return false;
    return allOf(text, [](char c) { return isBase64Url(c) || c == '.'; });
}

bool isErrorText(std::string_view text)
{
    // Lower-case letters and underscores, as in "access_denied", cannot end the query value or
    // start another parameter.
    return !text.empty() && text.size() <= kMaxError
        && allOf(text, [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

// "<port>.<nonce>" with a port of 1024 to 65535 written without leading zeros.
std::optional<std::pair<std::string, std::string>> parseState(std::string_view state)
{
    const auto dot = state.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view port = state.substr(0, dot);
    const std::string_view nonce = state.substr(dot + 1);
    // The length limit keeps the number small, but five digits can still be out of range: "99999"
    // passes here and is refused below.
    if (port.empty() || port.size() > 5 || port.front() == '0' || nonce.size() != kNonceLength
        || !allOf(nonce, isBase64Url))
        return std::nullopt;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // `end` must be compared as well; "8080x" would otherwise pass as 8080.
    if (ec != std::errc() || end != port.data() + port.size() || value < 1024 || value > 65535)
        return std::nullopt;
    return std::pair{std::string(port), std::string(nonce)};
}

// application/x-www-form-urlencoded, each field at most once.
std::optional<std::map<std::string, std::string>> parseForm(std::string_view body)
{
    std::map<std::string, std::string> fields;
    size_t count = 0;
    while (!body.empty()) {
        const auto amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        // An empty pair, as in "a=1&&b=2", refuses the form. A single trailing '&' is accepted,
        // because the rest is then empty and the loop ends. The ninth field is refused before it
        // is decoded.
        if (pair.empty() || ++count > kMaxFields)
            return std::nullopt;
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            return std::nullopt;
        std::string name(pair.substr(0, eq));
        std::string raw(pair.substr(eq + 1));
        // Plus signs must become spaces before percent decoding: "a+b%2Bc" gives "a b+c", while
        // the reverse order would lose the encoded plus.
        std::replace(raw.begin(), raw.end(), '+', ' ');
        const auto value = percentDecode(raw);
        // emplace reports false for a name already present, which refuses duplicates. Names are
        // stored as sent, without decoding, so an escaped spelling of "state" is not found later.
        if (!value || !fields.emplace(std::move(name), *value).second)
            return std::nullopt;
    }
    return fields;
}

bool isFormType(std::string_view contentType)
{
    const auto semicolon = contentType.find(';');
    // Parameters such as "; charset=utf-8" are cut off; without a semicolon the whole text is
    // kept.
    std::string type(contentType.substr(0, semicolon));
    while (!type.empty() && type.back() == ' ')
        type.pop_back();
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return type == "application/x-www-form-urlencoded";
}

}  // namespace

std::optional<std::string> appleRelayLocation(std::string_view contentType, std::string_view body)
{
    if (!isFormType(contentType) || body.empty() || body.size() > kMaxBody)
        return std::nullopt;
    const auto fields = parseForm(body);
    if (!fields)
        return std::nullopt;
    const auto find = [&](const char *name) -> const std::string * {
        const auto found = fields->find(name);
        return found == fields->end() ? nullptr : &found->second;
    };
    const std::string *state = find("state");
    if (!state)
        return std::nullopt;
    const auto parsed = parseState(*state);
    if (!parsed)
        return std::nullopt;
    std::string location = "http://127.0.0.1:" + parsed->first + "/?state=" + parsed->second;
    // An error takes precedence: a code or token in the same post is neither checked nor
    // forwarded.
    if (const std::string *error = find("error")) {
        if (!isErrorText(*error))
            return std::nullopt;
        return location + "&error=" + *error;
    }
    const std::string *code = find("code");
    if (!code || !isCodeText(*code))
        return std::nullopt;
    location += "&code=" + *code;
    // The token may be absent, but a malformed one refuses the answer instead of being left out.
    if (const std::string *idToken = find("id_token")) {
        if (!isIdToken(*idToken))
            return std::nullopt;
        location += "&id_token=" + *idToken;
    }
    return location;
}

}  // namespace velmarine::edge
