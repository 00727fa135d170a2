/*
 * Picks the first screen from the latest authentication news and, on the way to the studio, hands
 * a named account's display name to the settings.
 */
#include "app/start/auth_gate.h"

#include "app/core/studio_model.h"

namespace velmarine::start {

HomePage authGate(const AuthGateState &state, core::StudioModel &model)
{
    if (!state.delivered)
        return HomePage::waiting;
    if (!state.user)
        return HomePage::signIn;
    if (!state.user->anonymous && !state.user->displayName.isEmpty())
        model.settings().adoptAccountName(state.user->displayName);
    return HomePage::studio;
}

}  // namespace velmarine::start
