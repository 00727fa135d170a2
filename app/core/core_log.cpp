/*
 * Defines the logging category that core code logs under.
 */
#include "app/core/core_log.h"

Q_LOGGING_CATEGORY(lcCore, "velmarine.core")
