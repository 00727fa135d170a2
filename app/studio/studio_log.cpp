/*
 * Defines the logging category that Qt filter rules address as velmarine.studio.
 */
#include "app/studio/studio_log.h"

Q_LOGGING_CATEGORY(lcStudio, "velmarine.studio")
