/*
 * Turns the authentication state into a home page, handing the model a non-anonymous user's
 * non-empty name on the way to the studio.
 */
#include "app/studio/auth_gate.h"

#include "app/studio/studio_model.h"

namespace velmarine::studio {

HomePage authGate(const AuthGateState &state, StudioModel &model)
{
    // Tested before the user: until something is delivered, a missing user does not mean signed
    // out.
    if (!state.delivered)
        return HomePage::waiting;
    if (!state.user)
        return HomePage::signIn;
    if (!state.user->anonymous && !state.user->displayName.isEmpty())
        model.adoptAccountName(state.user->displayName);
    return HomePage::studio;
}

}  // namespace velmarine::studio
