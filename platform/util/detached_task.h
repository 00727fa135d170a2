#pragma once

#include <QCoroTask>

#include "platform_export.h"

namespace velmarine::util {

// Runs a task that nobody awaits. QCoro drops the exception of such a task
// silently; this logs it as one line naming the work.
VELMARINE_PLATFORM_EXPORT void startDetached(QCoro::Task<> task, const char *what);

}  // namespace velmarine::util
