#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace velmarine::edge {

// Checks a room post body {"signal":{...}} key by key for the signal's type and
// rebuilds the signal from the keys that type carries, in their wire order, then
// "id" and "senderId". Unknown keys (and any "ts" a client sent) are dropped.
// Gives the clean signal or a short reason.
std::variant<nlohmann::ordered_json, std::string> validateSignalPost(const nlohmann::ordered_json &body);

// "peer_~" and 7 characters of a-z and 0-9.
bool isPeerId(const nlohmann::ordered_json &value);

}  // namespace velmarine::edge
