// The edge service's URL and text code: percent-decoding, the room code rule,
// query values, HTML escaping, UTF-8 lengths and the invite page.
#include <cstdint>
#include <string>
#include <string_view>

#include "edge/join_page.h"
#include "edge/text_codec.h"
#include "edge/url_text.h"
#include "tests/fuzz/fuzz_check.h"

using namespace velmarine::edge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    if (const auto decoded = percentDecode(text)) {
        FUZZ_CHECK(decoded->size() <= text.size());
        if (isValidRoomCode(*decoded)) {
            // Only these can reach the page, and none of them needs escaping.
            FUZZ_CHECK(htmlEscape(*decoded) == *decoded);
            FUZZ_CHECK(joinPageHtml(*decoded).find(*decoded) != std::string::npos);
        }
    }
    const std::string escaped = htmlEscape(text);
    FUZZ_CHECK(escaped.find_first_of("<>\"'") == std::string::npos);
    queryValue(text, "since");
    queryValue(text, "guest");
    FUZZ_CHECK(utf8Length(text) <= text.size());
    const std::string trimmed = trimWhitespace(text);
    FUZZ_CHECK(trimmed.size() <= text.size());
    FUZZ_CHECK(hexText(data, size).size() == 2 * size);
    FUZZ_CHECK(base64Text(data, size).size() == 4 * ((size + 2) / 3));
    return 0;
}
