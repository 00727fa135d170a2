#pragma once

#include <optional>

#include "app/core/auth_state_source.h"

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::start {

enum class HomePage { waiting, signIn, studio };

// The latest news of the authentication stream.
struct AuthGateState
{
    bool delivered = false;              // the stream has given its first value or an error
    std::optional<core::AuthUser> user;  // none after an error event
};

// The first screen while accounts exist: waiting until the stream speaks, then
// the studio for any user and sign-in for none. A signed-in, named account
// lends its display name to the model (not saved, not notified), on every
// evaluation, so a name typed while that user is signed in does not last.
HomePage authGate(const AuthGateState &state, core::StudioModel &model);

}  // namespace velmarine::start
