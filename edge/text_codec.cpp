/*
 * Small stateless text helpers, each building its result from the input in one call.
 */
#include "edge/text_codec.h"

#include <openssl/evp.h>

namespace velmarine::edge {

std::string hexText(const unsigned char *bytes, size_t size)
{
    static constexpr const char *kDigits = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first: 0xA5 gives "a5".
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 15]);
    }
    return out;
}

std::string base64Text(const unsigned char *bytes, size_t size)
{
    // EVP_EncodeBlock also writes a closing NUL, which needs the extra byte but is not in its
    // return value. Four input bytes take 4 * 2 + 1 = 9 here and are cut to 8.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), bytes, int(size));
    out.resize(size_t(written));
    return out;
}

std::string trimWhitespace(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kSpace);
    return std::string(text.substr(first, last - first + 1));
}

size_t utf8Length(std::string_view text)
{
    size_t count = 0;
    // Counts the bytes that are not continuation bytes (binary 10xxxxxx), so C3 A9 counts once.
    // Malformed text is not detected.
    for (const unsigned char c : text)
        count += (c & 0xC0) != 0x80;
    return count;
}

// Callers can tell a wrong type from an absent member, but not an absent member from an empty
// string.
std::optional<std::string> stringMember(const nlohmann::ordered_json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return std::string();
    if (!it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

}  // namespace velmarine::edge
