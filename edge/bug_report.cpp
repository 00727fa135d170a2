/*
 * Turns a JSON body into a report or into a sentence for the user. Members are read and trimmed
 * first, so the later limits apply to the trimmed text.
 */
#include "edge/bug_report.h"

#include "edge/text_codec.h"

#include <optional>
#include <regex>

namespace velmarine::edge {
namespace {

using Json = nlohmann::ordered_json;

constexpr size_t kMinMessageChars = 10;
constexpr size_t kMaxMessageChars = 4000;
constexpr size_t kMaxEmailChars = 254;
constexpr size_t kMaxShortText = 40;
constexpr size_t kMaxSystemText = 200;

// A trimmed string member (absent or null is ""), or nothing when it has another type.
std::optional<std::string> member(const Json &body, const char *name)
{
    const auto text = stringMember(body, name);
    if (!text)
        return std::nullopt;
    return trimWhitespace(*text);
}

bool looksLikeEmail(const std::string &email)
{
    // The pattern the app checks before sending.
    static const std::regex pattern(R"(^[^\s@]+@[^\s@]+\.[^\s@]+$)");
    return std::regex_match(email, pattern);
}

}  // namespace

std::variant<BugReport, std::string> parseBugReport(const Json &body)
{
    if (!body.is_object())
        return std::string("The report could not be read.");
    const auto message = member(body, "message");
    const auto email = member(body, "email");
    const auto app = member(body, "app");
    const auto version = member(body, "version");
    const auto system = member(body, "system");
    // This catches wrong types. An absent member arrives as "", so a missing message gets the
    // ten-character reply below, and a missing app, version or system is accepted.
    if (!message || !email || !app || !version || !system)
        return std::string("The report could not be read.");
    const size_t length = utf8Length(*message);
    if (length < kMinMessageChars)
        return std::string("Please describe the problem in at least 10 characters.");
    if (length > kMaxMessageChars)
        return std::string("Please keep the description under 4000 characters.");
    // The limit here is in bytes, unlike the character counts used for the other members, and it
    // is tested first so that long input does not reach the regex.
    if (!email->empty() && (email->size() > kMaxEmailChars || !looksLikeEmail(*email)))
        return std::string("That email address does not look right. You can also leave it empty.");
    if (utf8Length(*app) > kMaxShortText || utf8Length(*version) > kMaxShortText
        || utf8Length(*system) > kMaxSystemText)
        return std::string("The report could not be read.");
    return BugReport{*message, *email, *app, *version, *system};
}

}  // namespace velmarine::edge
