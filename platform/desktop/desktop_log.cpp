/*
 * Defines the lcDesktop category once, so all files including its header share it.
 */
#include "platform/desktop/desktop_log.h"

Q_LOGGING_CATEGORY(lcDesktop, "velmarine.desktop")
