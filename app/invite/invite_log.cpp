/*
 * Defines the logging category whose messages can be filtered as velmarine.invite.
 */
#include "app/invite/invite_log.h"

Q_LOGGING_CATEGORY(lcInvite, "velmarine.invite")
