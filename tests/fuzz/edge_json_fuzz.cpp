// The edge service's request bodies: the depth-checked parse, the signal
// validation and the bug report. A signal that passes comes out in a form that
// passes again unchanged.
#include <cstdint>
#include <string_view>

#include "edge/bug_report.h"
#include "edge/json_body.h"
#include "edge/signal_validator.h"
#include "tests/fuzz/fuzz_check.h"

using namespace velmarine::edge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto body = parseJsonBody(text);
    if (!body)
        return 0;
    auto checked = validateSignalPost(*body);
    if (const auto *signal = std::get_if<nlohmann::ordered_json>(&checked)) {
        const auto again = validateSignalPost(nlohmann::ordered_json{{"signal", *signal}});
        const auto *clean = std::get_if<nlohmann::ordered_json>(&again);
        FUZZ_CHECK(clean && *clean == *signal);
        FUZZ_CHECK(isJsonWithinDepth(signal->dump()));
    }
    parseBugReport(*body);
    return 0;
}
