/*
 * Defines the logging category behind lcLooks, named velmarine.looks.
 */
#include "app/looks/looks_log.h"

Q_LOGGING_CATEGORY(lcLooks, "velmarine.looks")
