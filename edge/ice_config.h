#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmarine::edge {

// The ICE server list handed to clients. The file holds
//   {"provider": "...", "iceServers": [{"urls": [...]}, ...],
//    "turn": {"urls": [...], "ttlSeconds": 86400}}
// where "turn" entries get time-limited credentials: username "expiry:random",
// credential base64(HMAC-SHA1(secret, username)). The secret is kept apart from
// the file and never leaves this object.
class IceConfig
{
public:
    IceConfig() = default;

    // Throws std::runtime_error naming what is wrong with the file.
    static IceConfig load(const std::filesystem::path &file, std::string turnSecret);

    std::string replyJson(int64_t nowSeconds) const;

private:
    std::string m_provider = "none";
    nlohmann::ordered_json m_staticServers = nlohmann::ordered_json::array();
    nlohmann::ordered_json m_turnUrls;
    int64_t m_turnTtlSeconds = 86400;
    std::string m_turnSecret;
};

// Reads the TURN secret: from the file when one is named, else from the
// environment variable VELMARINE_EDGE_TURN_SECRET. Throws when the file cannot be read.
std::string readTurnSecret(const std::filesystem::path &file, const char *envValue);

std::string turnCredential(const std::string &secret, const std::string &username);

}  // namespace velmarine::edge
