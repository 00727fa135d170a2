#pragma once

#include "tests/edge/http_client.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace velmarine::edge::test {

using Json = nlohmann::ordered_json;

inline constexpr const char *kPeerA = "peer_~abc1234";
inline constexpr const char *kPeerB = "peer_~zz9y8x7";

// A valid signal of each type, as the app writes it.
Json validSignal(const std::string &type);

HttpReply postSignal(uint16_t port, const std::string &code, const Json &signal);
HttpReply poll(uint16_t port, const std::string &code, int64_t since);
HttpReply snapshot(uint16_t port, const std::string &code);

// The "signals" of a room reply (empty when the reply is not one).
Json signalsOf(const HttpReply &reply);

}  // namespace velmarine::edge::test
