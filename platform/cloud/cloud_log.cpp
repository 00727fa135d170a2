/*
 * Defines the logging category under which cloud messages are filtered.
 */
#include "platform/cloud/cloud_log.h"

Q_LOGGING_CATEGORY(lcCloud, "velmarine.cloud")
