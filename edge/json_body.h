#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmarine::edge {

// The deepest nesting any body of ours needs: a room post is
// {"signal": {"sdp": {...}}}, three levels; the rest is headroom.
inline constexpr std::size_t kMaxJsonDepth = 8;

// Whether `text` is JSON whose arrays and objects nest at most `maxDepth` deep.
// Checked by a streaming pass that builds nothing, so no input can recurse:
// copying a deep ordered_json tree recurses once per level and ran the I/O
// threads out of stack.
bool isJsonWithinDepth(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// A request body as a tree; nothing when it is not JSON or nests too deep.
std::optional<nlohmann::ordered_json> parseJsonBody(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace velmarine::edge
