#pragma once

#include <string_view>

namespace velmarine::edge {

// One diagnostic line on stderr, prefixed "velmarine-edge: ". Never pass
// request bodies, SDP or secrets.
void logLine(std::string_view text);

}  // namespace velmarine::edge
