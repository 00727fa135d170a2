#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace velmarine::edge {

struct BugReport
{
    std::string message;  // trimmed
    std::string email;    // trimmed, may be empty
    std::string app;
    std::string version;
    std::string system;
};

// The report from a request body, or the text to show the user.
std::variant<BugReport, std::string> parseBugReport(const nlohmann::ordered_json &body);

}  // namespace velmarine::edge
