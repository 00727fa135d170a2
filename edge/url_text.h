#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmarine::edge {

// %XX sequences decoded; nothing when a sequence is malformed.
std::optional<std::string> percentDecode(std::string_view text);

// The room codes the app makes and accepts: ^[A-Z0-9-]{4,16}$.
bool isValidRoomCode(std::string_view code);

// The value of `name` in a query string ("a=1&b=2"), undecoded.
std::optional<std::string_view> queryValue(std::string_view query, std::string_view name);

// Text safe inside HTML element content and attribute values.
std::string htmlEscape(std::string_view text);

}  // namespace velmarine::edge
