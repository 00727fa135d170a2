/*
 * Declares the logging category the engine's sources share for their messages.
 */
#pragma once

#include <QLoggingCategory>

namespace velmarine::rtc {
Q_DECLARE_LOGGING_CATEGORY(lcRtc)
}
