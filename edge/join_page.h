#pragma once

#include <string>
#include <string_view>

namespace velmarine::edge {

// The page behind an invite link: it tells the guest to open Velmarine and join
// with the code. The guest's contact in the link's query is never put on it.
std::string joinPageHtml(std::string_view roomCode);

// Content-Security-Policy of the page: nothing loads or runs but its own style
// block, pinned by its hash.
const std::string &joinPageCsp();

}  // namespace velmarine::edge
