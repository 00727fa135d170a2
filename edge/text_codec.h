#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmarine::edge {

// Lower-case hexadecimal of bytes.
std::string hexText(const unsigned char *bytes, size_t size);

// Standard base64 with padding.
std::string base64Text(const unsigned char *bytes, size_t size);

// Without leading and trailing white space.
std::string trimWhitespace(std::string_view text);

// Length of a UTF-8 text in characters (code points).
size_t utf8Length(std::string_view text);

// A string member of a JSON object: absent or null gives "", another type nothing.
std::optional<std::string> stringMember(const nlohmann::ordered_json &object, const char *name);

}  // namespace velmarine::edge
