/*
 * Turns request text into a JSON tree in two passes. The first streams through a SAX handler that
 * only counts open arrays and objects; the second builds the tree, and runs only when the first
 * has accepted the text, so its depth is already bounded.
 */
#include "edge/json_body.h"

#include <string>

namespace velmarine::edge {
namespace {

using Json = nlohmann::ordered_json;

// Counts the nesting as the parser streams through; stops at the first level
// too deep or the first syntax error.
class DepthCheck final : public nlohmann::json_sax<Json>
{
public:
    explicit DepthCheck(std::size_t maxDepth)
        : m_maxDepth(maxDepth)
    {
    }

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return enter(); }
    bool key(string_t &) override { return true; }
    bool end_object() override { return leave(); }
    bool start_array(std::size_t) override { return enter(); }
    bool end_array() override { return leave(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &) override { return false; }

private:
    // Returning false makes the parser stop. With a limit of 8 the ninth open level fails;
    // siblings do not add up, as [[1],[2]] reaches only 2.
    bool enter() { return ++m_depth <= m_maxDepth; }
    bool leave()
    {
        --m_depth;
        return true;
    }

    std::size_t m_maxDepth;
    std::size_t m_depth = 0;
};

}  // namespace

bool isJsonWithinDepth(std::string_view text, std::size_t maxDepth)
{
    DepthCheck check(maxDepth);
    return Json::sax_parse(text, &check);
}

std::optional<Json> parseJsonBody(std::string_view text, std::size_t maxDepth)
{
    if (!isJsonWithinDepth(text, maxDepth))
        return std::nullopt;
    // The false turns exceptions off: a failed parse gives a discarded value, which becomes an
    // empty result here.
    Json body = Json::parse(text, nullptr, false);
    if (body.is_discarded())
        return std::nullopt;
    return body;
}

}  // namespace velmarine::edge
