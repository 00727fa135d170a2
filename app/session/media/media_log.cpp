/*
 * Defines the lcMedia logging category under the name used in logging filter rules.
 */
#include "app/session/media/media_log.h"

Q_LOGGING_CATEGORY(lcMedia, "velmarine.session.media")
