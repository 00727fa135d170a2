#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmarine::edge {

// Sign in with Apple answers the app's desktop sign-in by a form post to an
// HTTPS address; the app itself listens only on 127.0.0.1. This endpoint takes
// that post and sends the browser on to the app's loopback listener.
//
// The state the app gave Apple is "<port>.<nonce>": the listener's port and a
// random value (32 bytes, base64url, no padding) the app checks. The browser
// is only ever sent to http://127.0.0.1:<port>/, with the nonce as state and
// either the code (and identity token) or Apple's error. Anything else in the
// post, the user's name and address among it, is dropped.
inline constexpr std::string_view kAppleRelayPath = "/auth/apple/relay";

// The loopback address to send the browser to, or none when the post is not a
// well-formed answer of Apple's (then nothing may be forwarded).
std::optional<std::string> appleRelayLocation(std::string_view contentType, std::string_view body);

}  // namespace velmarine::edge
