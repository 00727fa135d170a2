#pragma once

#include "edge/rate_limiter.h"
#include "edge/room_store.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velmarine::edge {

struct EdgeConfig
{
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 8787;
    std::filesystem::path dataDir;
    std::filesystem::path iceConfigFile;      // empty: no ICE servers offered
    std::filesystem::path turnSecretFile;     // else VELMARINE_EDGE_TURN_SECRET
    std::filesystem::path announcementsFile;  // empty: no announcements
    std::filesystem::path tlsCertFile;
    std::filesystem::path tlsKeyFile;
    bool trustProxy = false;
    unsigned threads = 0;              // 0: one per core
    std::string accessLog = "stderr";  // "stderr", "off" or a file path
    int idleTimeoutSeconds = 60;
    int headerTimeoutSeconds = 10;
    // Open connections per client address; 0: no cap. Not applied behind a
    // trusted proxy, where every connection comes from the proxy.
    size_t maxConnectionsPerAddress = 64;
    RoomLimits rooms;
    RateLimits rates;
};

using EnvLookup = std::function<std::optional<std::string>(const std::string &)>;

// Reads the flags, each falling back to its environment variable, then to its
// default. Throws std::invalid_argument with a message fit for the terminal.
// Returns nothing when --help was asked for (the usage is then in `usage`).
std::optional<EdgeConfig> parseEdgeConfig(int argc, char **argv, const EnvLookup &env, std::string &usage);

EnvLookup processEnvironment();

}  // namespace velmarine::edge
