/*
 * Defines the logging category for the messages of the start-up code.
 */
#include "app/start/start_log.h"

Q_LOGGING_CATEGORY(lcStart, "velmarine.start")
